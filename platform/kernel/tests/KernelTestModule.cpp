// A small module for the kernel tests to load.
extern "C" __attribute__((visibility("default"))) int KTestAnswer() { return 42; }
