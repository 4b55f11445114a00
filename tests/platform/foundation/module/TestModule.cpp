// A module for the loader's tests: one entry that answers 42.
extern "C" __attribute__((visibility("default"))) int orvelTestAnswer() { return 42; }
