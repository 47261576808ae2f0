// The keyed-file and text-file drivers live here.
