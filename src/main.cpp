#include "run/program_start.h"
#include "run/window_source.h"

int main(int argc, char* argv[]) { return kavelin::RunProgram(argc, argv, kavelin::ProgramWindow); }
