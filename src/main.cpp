// Process entry of the host.
#include <iostream>

#include "app_config.h"
#include "shell.h"
#include "startup.h"

int main() {
    std::unique_ptr<quorvel::Shell> shell = quorvel::createPlatformShell();
    return quorvel::runHost([] { return quorvel::assembleAppConfig(); }, *shell, std::cerr);
}
