// The program's entry point.
#include "app/start_up.h"

int main(int argc, char **argv) {
    return J8CutMain(argc, argv);
}
