#include "app/App.h"

int main(int argc, char** argv) { return hx::RunApp(argc, argv); }
