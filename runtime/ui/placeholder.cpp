// Execution contexts, windows, controls and events live here.
