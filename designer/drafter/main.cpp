// DRAFTER, the workflow designer.
#include "CDrafterApp.h"

namespace {
CDrafterApp theApp;
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
