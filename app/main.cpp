/*
 * Passes the command line to runMorpheon, whose result becomes the exit code.
 */
#include "startup.h"

int main(int argc, char* argv[])
{
    return runMorpheon(argc, argv);
}
