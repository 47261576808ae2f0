// The test robot lives here.
