/*
 * Rejoins the wrapped lines, then shows them in an ownerless box that blocks until it is closed.
 */
#include "app/CommandLineAnswer.h"

#include "platform/WideText.h"

#include <windows.h>

void ShowCommandLineAnswer(const std::string& text, AnswerKind kind)
{
    const UINT icon = kind == AnswerKind::Refusal ? MB_ICONERROR : MB_ICONINFORMATION;
    ::MessageBoxW(nullptr, WideFromUtf8(BoxParagraphs(text)).c_str(), L"Влагомер", MB_OK | icon | MB_SETFOREGROUND);
}
