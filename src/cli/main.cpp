#include "batch_command.h"
#include "batch_interface.h"
#include "standard_output.h"

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    const qm::cli::ClosedStandardDescriptors closed = qm::cli::occupyClosedStandardDescriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    qm::cli::DescriptorOutput output(STDOUT_FILENO);
    qm::cli::Environment environment(output.stream(), std::cerr);
    environment.outDescriptor = STDOUT_FILENO;
    environment.errIsTerminal = isatty(STDERR_FILENO) != 0;
    environment.inClosed = closed.input;
    qm::cli::catchStopSignals();
    const int code = qm::cli::runBatchCommand(args, environment);
    return output.close(code, std::cerr);
}
