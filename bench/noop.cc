// Stands in for the lister and the copier when only the utility's own cost
// is measured: it is started, takes its arguments and ends at once. Built
// twice, as VADOZAZ.EXE and DOZAZED.EXE, and linked statically, so that its
// start is as cheap as a program start gets and the utility's overhead per
// batch is not hidden behind the child's own start-up.
int main() { return 0; }
