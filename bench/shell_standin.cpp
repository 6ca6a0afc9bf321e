// Stands in for Git Bash in the launcher benchmark: ends at once, so that a
// run measures only what starts it.
int main() { return 0; }
