// Stands in for the copier when only the utility's own cost is measured:
// it is started, takes its arguments and ends at once.
int main() { return 0; }
