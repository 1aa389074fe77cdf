// The source of the targets that only build the shared precompiled headers
// (cmake/BuildSpeed.cmake); nothing links what it compiles into a product.
int main() { return 0; }
