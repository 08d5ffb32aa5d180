/*
 * Turns help text laid out for a terminal into one line per paragraph or option. Each input line
 * is blank and kept as a separator, joined to the last collected line, or starts a new one.
 */
#include "app/CommandLineAnswer.h"

#include <sstream>
#include <vector>

std::string BoxParagraphs(const std::string& terminalText)
{
    std::vector<std::string> lines;
    std::istringstream stream(terminalText);
    bool previousIndented = false;
    for (std::string line; std::getline(stream, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        const bool blank = indent == std::string::npos;
        // Two-space option lines start their own entry, deeper ones continue it. An unindented
        // line after an indented one starts afresh, so a heading is not glued to the option above.
        const bool continues = !blank && !lines.empty() && !lines.back().empty()
                               && (indent >= 4 || (indent == 0 && !previousIndented));
        previousIndented = !blank && indent > 0;
        if (blank) {
            lines.emplace_back();
        } else if (continues) {
            lines.back() += ' ' + line.substr(indent);
        } else {
            // "  -h, --help  Show help" becomes "-h, --help — Show help".
            std::string text = line.substr(indent);
            // An option's columns: its description after a dash.
            if (const std::size_t gap = text.find("  "); indent > 0 && gap != std::string::npos)
                text = text.substr(0, gap) + " — " + text.substr(text.find_first_not_of(' ', gap));
            lines.push_back(std::move(text));
        }
    }
    std::string paragraphs;
    for (const std::string& line : lines)
        paragraphs += line + '\n';
    return paragraphs;
}
