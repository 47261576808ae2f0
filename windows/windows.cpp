// Anchor for the resource library: the definitions, icons and help pages are linked in as ":/windows/...".
