// vlagomer-cli's messages side by side: each one there in both languages,
// taking the same arguments, and told as a terminal tool tells it.
#include "cli/Messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Messages, EveryOneIsInBothLanguagesWithTheSameArguments)
{
    const Messages russian(MessageLanguage::Russian);
    const Messages english(MessageLanguage::English);
    // Angle brackets keep any argument from being part of another or of ordinary wording. Every
    // message gets all nine, and those without a place for one leave it out.
    const std::initializer_list<std::string_view> arguments = {"<1>", "<2>", "<3>", "<4>", "<5>",
                                                              "<6>", "<7>", "<8>", "<9>"};
    // Relies on the enumerators running from 0 without gaps and on ProgressSoFar being the last: a
    // message added after it would not be checked.
    for (int number = 0; number <= static_cast<int>(Message::ProgressSoFar); ++number) {
        SCOPED_TRACE("message " + std::to_string(number));
        const auto message = static_cast<Message>(number);
        const std::string inRussian = russian(message, arguments);
        const std::string inEnglish = english(message, arguments);
        // Equal texts would mean a message left untranslated.
        EXPECT_NE(inRussian, inEnglish);
        for (const std::string_view argument : arguments)
            EXPECT_EQ(inRussian.find(argument) == std::string::npos, inEnglish.find(argument) == std::string::npos)
                << argument << " in one language only: " << inRussian << " / " << inEnglish;
        // Help is whole lines; the rest is one line, without a full stop.
        const bool help = number <= static_cast<int>(Message::ReportHelp);
        for (const std::string& text : {inRussian, inEnglish}) {
            if (help) {
                EXPECT_EQ(text.back(), '\n') << text;
            } else {
                EXPECT_EQ(text.find('\n'), std::string::npos) << text;
                EXPECT_NE(text.back(), '.') << text;
            }
        }
    }
}

TEST(Messages, FillEachPlaceWithItsArgument)
{
    const Messages english(MessageLanguage::English);
    // The command's name fills both the start of the line and the hint at its end.
    EXPECT_EQ(english(Message::CommandUsageFault, {"read", "missing PORT"}),
              "read: missing PORT (see vlagomer-cli read --help)")
        << "a place named twice gets the argument twice";
    // Were the text searched again after filling, this argument would itself be replaced.
    EXPECT_EQ(english(Message::UnknownCommand, {"%2"}), "unknown command '%2' (see vlagomer-cli --help)")
        << "an argument is taken as it is, not as a place";
    EXPECT_EQ(Messages(MessageLanguage::Russian)(Message::NoAnswer), "нет ответа от влагомера");
}

} // namespace
