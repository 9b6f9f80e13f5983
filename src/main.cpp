#include "app/run.h"

// Command-line arguments are not read.
int main() { app::run(); }
