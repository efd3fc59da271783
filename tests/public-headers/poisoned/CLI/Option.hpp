#error "a public header of the libraries includes the command-line library"
