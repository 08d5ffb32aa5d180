/*
 * Writes the text unchanged, refusals to standard error, the rest to standard output.
 */
#include "app/CommandLineAnswer.h"

#include <iostream>

void ShowCommandLineAnswer(const std::string& text, AnswerKind kind)
{
    (kind == AnswerKind::Refusal ? std::cerr : std::cout) << text;
}
