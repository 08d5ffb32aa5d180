/*
 * Passes the arguments on byte for byte and decodes file names by Qt's own rule.
 */
#include "cli/CommandLine.h"

#include <QFile>

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

QString PathArgument(const std::string& argument)
{
    return QFile::decodeName(QByteArray::fromStdString(argument));
}
