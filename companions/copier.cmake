# Stand-in copier DOZAZED.EXE (the name the utility searches for, on every host).
