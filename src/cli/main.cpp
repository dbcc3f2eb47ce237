#include "batch_command.h"
#include "batch_interface.h"

#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define QM_STDERR_IS_TERMINAL (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define QM_STDERR_IS_TERMINAL (isatty(STDERR_FILENO) != 0)
#endif

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    qm::cli::Environment environment(std::cout, std::cerr);
    environment.errIsTerminal = QM_STDERR_IS_TERMINAL;
    qm::cli::catchStopSignals();
    return qm::cli::runBatchCommand(args, environment);
}
