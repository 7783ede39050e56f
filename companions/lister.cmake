# Stand-in lister VADOZAZ.EXE (the name the utility searches for, on every host).
