// quorlan64-dump (to be written).
int main() { return 0; }
