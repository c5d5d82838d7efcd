#pragma once
// Runs one conversion from the command line; returns the process exit code.
int RunConverter(int argc, char** argv);
