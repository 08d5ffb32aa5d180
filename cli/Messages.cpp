/*
 * Turns a message number and its arguments into text in the chosen language. A constant table
 * holds the Russian and English pattern of each message, and a check run while compiling proves
 * that the table's order matches the Message enumeration, so a lookup is a plain array index.
 * Messages::operator() picks the pattern by language and copies it out, putting the arguments in
 * place of their numbered marks. FileFailure builds on it: it chooses between the wording with a
 * system reason and the one without, then formats through the same operator. The code here keeps
 * no state that changes; the language is fixed when a Messages object is made.
 */
#include "cli/Messages.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

// One message in both languages. The members are plain pointers to string literals, which live as
// long as the program, so the whole table can be a compile-time constant and nothing has to be
// freed. Both texts must be given in each row: a row that leaves out the last one still compiles,
// with a null pointer that must not reach the string_view made in operator().
struct MessageRow {
    // Read by InOrder alone. The lookup goes by position and does not compare this value, so it
    // serves to prove at compile time that the row stands where the lookup will look.
    Message id;
    // Russian comes before English in each initializer. Both members have the same type, so the
    // compiler accepts two swapped texts without complaint, and the user would then be answered in
    // the other language.
    const char* russian;
    // Uses the same mark numbers with the same meanings as the Russian text, since the caller
    // passes one argument list for either language. The marks may stand in another order or place:
    // GradesWritten ends with %1 in Russian and begins with it in English.
    const char* english;
};

// The array takes its size from the rows listed. A new message needs an enumerator before
// ProgressSoFar and a row at the same place here, with its marks matching the comment beside the
// enumerator. Adjacent literals are joined with nothing between them, so each help line carries
// its own \n; the help texts end with one, while the other messages do not and leave it to whoever
// prints them. Limits written out in the texts, such as the 2000000 of SecondsOutOfRange or the 15
// characters in WriteHelp, are plain words tied to no constant: a changed limit has to be changed
// here too, in both languages.
constexpr std::array Rows = {
    MessageRow{Message::GeneralHelp,
               "Использование: vlagomer-cli COMMAND [ARGUMENTS]\n"
               "Работает с влагомером нефти через последовательный порт, как и окно программы.\n"
               "\n"
               "Команды:\n"
               "  ports                         последовательные устройства этого компьютера\n"
               "  read PORT [-o FILE.lbr]       считать таблицу сортов из влагомера\n"
               "  write PORT FILE.lbr --code N [--cut-names]\n"
               "                                записать таблицу сортов во влагомер по коду доступа\n"
               "  watch PORT [--csv FILE]       выводить показания каждого опроса\n"
               "  report RECORD -o FILE.pdf [--process VALUE]... [--tolerance VALUE]\n"
               "                                протокол измерений записи в PDF\n"
               "\n"
               "С любой командой --report FILE записывает по её окончании (успешном, со сбоем\n"
               "или по Ctrl+C) сведения для поддержки: версию, систему, порты, последнее\n"
               "открытие порта и последние 200 кадров и ответов в hex, без кода доступа.\n"
               "\n"
               "Справка по команде: 'vlagomer-cli COMMAND --help', версия: 'vlagomer-cli --version'.\n"
               "Код завершения: 0 успех, 1 сбой влагомера или линии, 2 ошибка в командной строке.\n"
               "Сообщения выводятся по-английски, если первая заданная из LC_ALL, LC_MESSAGES,\n"
               "LANG начинается с en.\n",
               "Usage: vlagomer-cli COMMAND [ARGUMENTS]\n"
               "Talks to the oil moisture meter over a serial port, as the window does.\n"
               "\n"
               "Commands:\n"
               "  ports                         list the serial devices of this machine\n"
               "  read PORT [-o FILE.lbr]       download the instrument's grade table\n"
               "  write PORT FILE.lbr --code N [--cut-names]\n"
               "                                upload a grade table under the access code\n"
               "  watch PORT [--csv FILE]       print the readings of every poll\n"
               "  report RECORD -o FILE.pdf [--process VALUE]... [--tolerance VALUE]\n"
               "                                a record's measurement protocol as a PDF\n"
               "\n"
               "With any command, --report FILE writes a report for support once the command\n"
               "ends (in success, failure or by Ctrl+C): the version, the system, the ports,\n"
               "the port's last opening and the last 200 frames and replies in hex, without\n"
               "the access code.\n"
               "\n"
               "Run 'vlagomer-cli COMMAND --help' for one command, 'vlagomer-cli --version' for\n"
               "the version.\n"
               "Exit status: 0 success, 1 instrument or link failure, 2 bad usage.\n"
               "Messages are in English when the first of LC_ALL, LC_MESSAGES, LANG that is set\n"
               "starts with en.\n"},
    MessageRow{Message::PortsHelp,
               "Использование: vlagomer-cli ports [--root DIR]\n"
               "Выводит имеющиеся последовательные устройства: сначала имена /dev/serial/by-id\n"
               "(в них назван адаптер), затем /dev/ttyUSB* и /dev/ttyACM*, затем /dev/ttyS*\n"
               "с UART. С --root DIR ищет в DIR/dev и DIR/sys (копии дерева другой системы).\n",
               "Usage: vlagomer-cli ports [--root DIR]\n"
               "Lists the serial devices present: /dev/serial/by-id names first (they name\n"
               "the adapter), then /dev/ttyUSB* and /dev/ttyACM*, then /dev/ttyS* with a UART.\n"
               "--root DIR looks in DIR/dev and DIR/sys instead (a copy of another system's tree).\n"},
    MessageRow{Message::ReadHelp,
               "Использование: vlagomer-cli read PORT [-o FILE.lbr]\n"
               "Считывает таблицу сортов влагомера (строки с 1 по 31) и записывает её файлом\n"
               "списка сортов: ровно по пути FILE или, без -o или с \"-o -\", в стандартный\n"
               "вывод. Когда стандартный поток ошибок выводится на терминал, показывает\n"
               "полосу хода чтения.\n",
               "Usage: vlagomer-cli read PORT [-o FILE.lbr]\n"
               "Downloads the instrument's grade table (rows 1 to 31) and writes it as a grade\n"
               "list file: to exactly the path FILE or, without -o or with \"-o -\", to standard\n"
               "output. Shows a progress bar when standard error is a terminal.\n"},
    MessageRow{Message::WriteHelp,
               "Использование: vlagomer-cli write PORT FILE.lbr --code N [--cut-names]\n"
               "Записывает во влагомер строки с 1 по 31 файла списка сортов, у которых есть\n"
               "имя. N должен быть кодом доступа, который сообщает влагомер. Ничего не\n"
               "передаётся, если код не совпадает, коэффициент в файле не число или лежит\n"
               "вне диапазона от -10.000 до 20.000 или имя длиннее 15 символов, которые\n"
               "вмещает строка (с --cut-names такие имена передаются обрезанными до 15).\n",
               "Usage: vlagomer-cli write PORT FILE.lbr --code N [--cut-names]\n"
               "Uploads the named rows 1 to 31 of the grade list file into the instrument.\n"
               "N must be the access code the instrument reports. Nothing is sent when the\n"
               "code differs, a coefficient of the file is not a number or lies outside\n"
               "-10.000 to 20.000, or a name is longer than the 15 characters a row holds\n"
               "(with --cut-names such names are sent cut to 15).\n"},
    MessageRow{Message::WatchHelp,
               "Использование: vlagomer-cli watch PORT [--csv FILE [--csv-dialect excel|rfc4180]]\n"
               "                                 [--seconds N] [--local-time]\n"
               "Выводит показания каждого опроса, дважды в секунду: время (UTC, с --local-time\n"
               "местное со смещением от UTC), W (% объёмной доли), температура, номер сорта,\n"
               "A, B, C, Kt, Wmax, Ub. Работает до Ctrl+C или N секунд; по окончании выводит\n"
               "в стандартный поток ошибок число показаний, среднее, СКО, мин. и макс. W.\n"
               "С --csv FILE также записывает их в CSV со строкой заголовка (\"-\": CSV в\n"
               "стандартный вывод вместо обычных строк). --csv-dialect записывает CSV записи\n"
               "окна: excel (';', десятичная запятая, UTF-8 с BOM) или rfc4180 (',', точка),\n"
               "с итогами в конце.\n",
               "Usage: vlagomer-cli watch PORT [--csv FILE [--csv-dialect excel|rfc4180]]\n"
               "                              [--seconds N] [--local-time]\n"
               "Prints the readings of every poll, twice a second: time (UTC; with --local-time\n"
               "local time with its offset from UTC), W (% by volume), temperature, grade\n"
               "number, A, B, C, Kt, Wmax, Ub. Runs until Ctrl+C, or for N seconds; at the end\n"
               "tells standard error the number of readings and the mean, standard deviation,\n"
               "min and max of W. --csv FILE also writes them as CSV with a header row (\"-\":\n"
               "CSV on standard output in place of the plain lines). --csv-dialect writes the\n"
               "CSV of the window's record instead: excel (';', decimal comma, UTF-8 with a\n"
               "byte-order mark) or rfc4180 (',', '.'), with the summary at its end.\n"},
    MessageRow{Message::ReportHelp,
               "Использование: vlagomer-cli report RECORD -o FILE.pdf [--process VALUE]...\n"
               "                               [--tolerance VALUE] [--min-readings N] [--max-sd VALUE]\n"
               "Составляет протокол измерений влагосодержания нефти в PDF (A4) из записи: RECORD -\n"
               "её журнал, файл .journal из папки records в папке данных пользователя, который\n"
               "окно пишет во время записи. Протокол записывается ровно по пути FILE (\"-o -\":\n"
               "в стандартный вывод); старый файл заменяется, только когда новый записан целиком.\n"
               "--process VALUE - показание поверяемого влагомера, %, по одному на пробу в порядке\n"
               "проб записи (\"-\": у этой пробы показания нет); --tolerance VALUE - допускаемая\n"
               "погрешность, %. Число пишется с '.' или ','. Проба с числом показаний меньше N\n"
               "(по умолчанию 10) или со СКО W больше VALUE (по умолчанию 0.05 %) нестабильна:\n"
               "заключения по ней нет.\n",
               "Usage: vlagomer-cli report RECORD -o FILE.pdf [--process VALUE]...\n"
               "                               [--tolerance VALUE] [--min-readings N] [--max-sd VALUE]\n"
               "Makes the measurement protocol of a record as a PDF (A4, in Russian): RECORD is\n"
               "its journal, the .journal file in the folder records of the user's data folder,\n"
               "which the window writes while recording. The protocol goes to exactly the path\n"
               "FILE (\"-o -\": standard output); an old file is replaced only once the new one\n"
               "is written whole. --process VALUE is the process meter's reading, %, once for\n"
               "each sample in the record's order (\"-\": none for that sample); --tolerance VALUE\n"
               "is its permitted error, %. Numbers take '.' or ','. A sample with fewer than N\n"
               "readings (10 unless given) or a standard deviation of W above VALUE (0.05 % unless\n"
               "given) is unstable: it gets no verdict.\n"},

    MessageRow{Message::NoCommand, "не указана команда (см. vlagomer-cli --help)",
               "no command given (see vlagomer-cli --help)"},
    MessageRow{Message::UnknownCommand, "неизвестная команда '%1' (см. vlagomer-cli --help)",
               "unknown command '%1' (see vlagomer-cli --help)"},
    MessageRow{Message::CommandUsageFault, "%1: %2 (см. vlagomer-cli %1 --help)",
               "%1: %2 (see vlagomer-cli %1 --help)"},
    MessageRow{Message::EmptyFileNameAfter, "пустое имя файла после %1", "empty file name after %1"},
    MessageRow{Message::EmptyFolderNameAfterRoot, "пустое имя папки после --root", "empty folder name after --root"},
    MessageRow{Message::AccessCodeOutOfRange, "код доступа должен быть целым числом от %1 до %2, а не '%3'",
               "access code must be a whole number from %1 to %2, not '%3'"},
    MessageRow{Message::SecondsOutOfRange, "для --seconds нужно число секунд больше 0 и не больше 2000000, а не '%1'",
               "--seconds needs a number of seconds above 0 and up to 2000000, not '%1'"},
    MessageRow{Message::UnknownOption, "неизвестный параметр '%1'", "unknown option '%1'"},
    MessageRow{Message::OptionNeedsValue, "у параметра '%1' нет значения", "option '%1' needs a value"},
    MessageRow{Message::MissingGradeFile, "не указан FILE.lbr", "missing FILE.lbr"},
    MessageRow{Message::MissingPort, "не указан PORT", "missing PORT"},
    MessageRow{Message::UnexpectedArgument, "лишний аргумент '%1'", "unexpected argument '%1'"},
    MessageRow{Message::MissingAccessCode, "не указан --code N: код доступа, который сообщает влагомер",
               "missing --code N: the access code the instrument reports"},
    MessageRow{Message::MissingRecord, "не указана запись RECORD (файл её журнала)",
               "missing RECORD (its journal file)"},
    MessageRow{Message::MissingProtocolFile, "не указан -o FILE.pdf: куда записать протокол",
               "missing -o FILE.pdf: where the protocol goes"},
    MessageRow{Message::ProcessReadingNotANumber,
               "показание поверяемого влагомера после --process должно быть числом или '-', а не '%1'",
               "the process meter's reading after --process must be a number or '-', not '%1'"},
    MessageRow{Message::ToleranceOutOfRange, "допускаемая погрешность должна быть числом не меньше 0, а не '%1'",
               "the permitted error must be a number of at least 0, not '%1'"},
    MessageRow{Message::MinReadingsOutOfRange, "для --min-readings нужно целое число не меньше 1, а не '%1'",
               "--min-readings needs a whole number of at least 1, not '%1'"},
    MessageRow{Message::MaxSpreadOutOfRange, "для --max-sd нужно число не меньше 0, а не '%1'",
               "--max-sd needs a number of at least 0, not '%1'"},
    MessageRow{Message::CsvDialectUnknown, "для --csv-dialect нужно excel или rfc4180, а не '%1'",
               "--csv-dialect needs excel or rfc4180, not '%1'"},
    MessageRow{Message::CsvDialectWithoutCsv, "--csv-dialect без --csv FILE", "--csv-dialect without --csv FILE"},

    MessageRow{Message::CannotWriteStandardOutput, "не удаётся записать в стандартный вывод",
               "cannot write to standard output"},
    MessageRow{Message::CannotWriteStandardOutputBecause, "не удаётся записать в стандартный вывод: %1",
               "cannot write to standard output: %1"},
    MessageRow{Message::CannotCreateFile, "не удаётся создать %1", "cannot create %1"},
    MessageRow{Message::CannotCreateFileBecause, "не удаётся создать %1: %2", "cannot create %1: %2"},
    MessageRow{Message::CannotWriteFile, "не удаётся записать %1", "cannot write %1"},
    MessageRow{Message::CannotReadFile, "не удаётся прочитать %1", "cannot read %1"},
    MessageRow{Message::CannotReadFileBecause, "не удаётся прочитать %1: %2", "cannot read %1: %2"},
    MessageRow{Message::CannotOpenPort, "не удаётся открыть %1: %2", "cannot open %1: %2"},
    MessageRow{Message::PortsCommandRemedy, "Укажите порт из тех, что выводит 'vlagomer-cli ports'",
               "Give one of the ports that 'vlagomer-cli ports' lists"},
    MessageRow{Message::PortWriteFailed, "запись в порт не удалась; возможно, адаптер отключён",
               "writing to the port failed; the adapter may have been unplugged"},
    MessageRow{Message::NoAnswer, "нет ответа от влагомера", "no answer from the instrument"},
    MessageRow{Message::LateAnswer, "ответ влагомера пришёл слишком поздно", "the instrument's answer came too late"},
    MessageRow{Message::ReadInterrupted, "прервано: таблица сортов не считана",
               "interrupted: the grade table was not read"},
    MessageRow{Message::WriteInterrupted, "прервано: таблица сортов во влагомере может быть неполной",
               "interrupted: the instrument's grade table may be incomplete"},
    MessageRow{Message::NothingWritten, "%1: ничего не записано", "%1: nothing written"},
    MessageRow{Message::NoGradesInInstrument, "во влагомере нет сортов: ничего не записано",
               "the instrument holds no grades: nothing written"},
    MessageRow{Message::CannotWriteTableToStandardOutput, "не удаётся записать таблицу сортов в стандартный вывод",
               "cannot write the grade table to standard output"},
    MessageRow{Message::SeparatorInLine, "строка %1: знак ';' в имени записан как ',' (это разделитель полей)",
               "line %1: ';' in the name written as ',' (it separates the fields)"},
    MessageRow{Message::SeparatorInLines, "строки %1: знак ';' в именах записан как ',' (это разделитель полей)",
               "lines %1: ';' in the name written as ',' (it separates the fields)"},
    MessageRow{Message::CoefficientNotANumber, "строка %1 (%2): коэффициент %3 '%4' не число",
               "row %1 (%2): coefficient %3 '%4' is not a number"},
    MessageRow{Message::CoefficientOutOfRange, "строка %1 (%2): коэффициент %3 '%4' вне диапазона от %5 до %6",
               "row %1 (%2): coefficient %3 '%4' is outside %5 to %6"},
    MessageRow{Message::NameTooLong, "имя в строке %1 длиннее %2 символов (с --cut-names оно передаётся обрезанным)",
               "the name of row %1 is longer than %2 characters (--cut-names sends them cut)"},
    MessageRow{Message::NamesTooLong,
               "имена в строках %1 длиннее %2 символов (с --cut-names они передаются обрезанными)",
               "the names of rows %1 are longer than %2 characters (--cut-names sends them cut)"},
    MessageRow{Message::NothingSent, "%1: ничего не передано", "%1: nothing sent"},
    MessageRow{Message::NoNamedRow, "в %1 нет строк с именем среди строк с 1 по %2: передавать нечего",
               "%1 has no named row among rows 1 to %2: nothing to send"},
    MessageRow{Message::WrongAccessCode, "код доступа %1 не совпадает с кодом влагомера: ничего не передано",
               "access code %1 is not the instrument's: nothing sent"},
    MessageRow{Message::GradesWritten, "записано сортов во влагомер: %1", "%1 grades written into the instrument"},
    MessageRow{Message::WriteCut,
               "%1: запись прервана, передано строк: %2 из %3; таблица сортов во влагомере может быть неполной",
               "%1: the upload stopped after %2 of %3 rows; the instrument's grade table may be incomplete"},
    MessageRow{Message::AccessCodeChanged, "влагомер сообщил другой код доступа, %1",
               "the instrument reported another access code, %1"},
    MessageRow{Message::MoreRowsThanRead,
               "влагомер отвечает строкой и после строки %1: он хранит больше сортов, чем можно считать",
               "the instrument answers with a row past row %1: it holds more grades than can be read"},
    MessageRow{Message::NoSerialDevices, "последовательные устройства не найдены; подключён ли адаптер?",
               "no serial devices found; is the adapter plugged in?"},
    MessageRow{Message::RecordUnreadable, "не удаётся прочитать запись %1: %2", "cannot read the record %1: %2"},
    MessageRow{Message::RecordTooLarge, "файл больше %1 МиБ, журнал записи не бывает таким",
               "the file is larger than %1 MiB, which no record's journal is"},
    MessageRow{Message::NotARecordJournal, "это не журнал записи (файл .journal)",
               "it is no record's journal (a .journal file)"},
    MessageRow{Message::RecordNotARegularFile, "это не обычный файл (папка, устройство или канал)",
               "it is no regular file (a folder, a device or a pipe)"},
    MessageRow{Message::RecordBadLine, "строка %1 - не событие записи", "line %1 is no event of a record"},
    MessageRow{Message::RecordWithoutReadings, "в записи %1 нет ни одного показания: протокол не составлен",
               "the record %1 holds no reading: no protocol made"},
    MessageRow{Message::MoreProcessReadingsThanSamples, "в записи %1 проб: %2, а показаний --process: %3",
               "the record %1 holds %2 samples, but %3 readings are given with --process"},
    MessageRow{Message::ProtocolNotMade, "не удаётся составить PDF протокола", "cannot make the protocol's PDF"},
    MessageRow{Message::ProtocolWritten, "протокол № %1 записан в %2", "protocol No. %1 written to %2"},
    MessageRow{Message::WatchSummary, "W, %: показаний %1, среднее %2, СКО %3, мин. %4, макс. %5",
               "W, %: %1 readings, mean %2, standard deviation %3, min %4, max %5"},
    MessageRow{Message::ProgressOfTotal, "%1/%2 строк", "%1/%2 rows"},
    MessageRow{Message::SupportReportWritten, "сведения для поддержки записаны в %1",
               "the support report was written to %1"},
    MessageRow{Message::CannotWriteSupportReport, "не удаётся записать сведения для поддержки в %1",
               "cannot write the support report to %1"},
    MessageRow{Message::CannotWriteSupportReportBecause, "не удаётся записать сведения для поддержки в %1: %2",
               "cannot write the support report to %1: %2"},
    MessageRow{Message::ProgressSoFar, "строк: %1", "%1 rows"},
};

// Each row sits at the place of its id: a message is found by its number.
constexpr bool InOrder()
{
    // Compares each row's id with its index. The enumerators have no explicit values, so they
    // count up from 0 in the order of their declaration, and the index a row must have is simply
    // its place in Message. Giving an enumerator a value of its own would break this numbering and
    // stop the build here.
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        // A swapped, doubled or left-out row shows up at the first place that no longer agrees.
        // With PortsHelp (1) and ReadHelp (2) exchanged, for example, i = 1 finds the id 2 and the
        // check fails.
        if (static_cast<std::size_t>(Rows[i].id) != i)
            return false;
    }
    // The loop cannot notice rows missing at the end, because those that remain still match their
    // indexes. If the ProgressSoFar row were dropped, the table would end with
    // CannotWriteSupportReportBecause at its right place, and this comparison alone would reject
    // it. It relies on ProgressSoFar being the last enumerator: one declared after it without a
    // row would pass the check and have no entry to index, so new messages go before it.
    return Rows.back().id == Message::ProgressSoFar;
}
// Evaluated by the compiler, so it costs nothing at run time. It is what allows operator() to
// index Rows without a search or a bounds check; weakening it would mean adding one of them there.
static_assert(InOrder(), "the rows follow the order of Message, one for each");

} // namespace

// Walks the pattern once, copying bytes and replacing marks as it meets them. Inserted arguments
// are not scanned again, so a file name that itself contains "%1" comes out unchanged. A mark may
// occur more than once: CommandUsageFault names the command at its start and again in its hint,
// both from argument 1. The arguments are views and need to live only until the call returns,
// because their bytes are copied into the result; temporaries such as std::to_string(row) in the
// argument list are therefore fine. No choice between singular and plural is made here: a caller
// picks SeparatorInLine or SeparatorInLines itself.
std::string Messages::operator()(Message message, std::initializer_list<std::string_view> arguments) const
{
    // The enumerator's number is the row's index. Array indexing is unchecked, so the value has to
    // be a declared enumerator and not an integer cast to Message.
    const MessageRow& row = Rows[static_cast<std::size_t>(message)];
    // Any language other than English gets the Russian text, so a third MessageLanguage value
    // would fall back to Russian until it has a column and a branch of its own.
    const std::string_view pattern = language_ == MessageLanguage::English ? row.english : row.russian;
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Turns the character after the current one into an argument index from 0: '1' gives 0 and
        // '9' gives 8. Characters below '1' give a negative difference, which becomes a huge
        // number when converted to std::size_t, and those above '9' give 9 or more, so the single
        // test for less than 9 below rejects both. At the last character there is nothing to look
        // at, and 9 stands for "no mark".
        const std::size_t place = i + 1 < pattern.size() ? static_cast<std::size_t>(pattern[i + 1] - '1') : 9;
        // A percent sign that starts no usable mark is ordinary text and needs no doubling. In
        // WatchSummary, "W, %: %1", the first sign is followed by ':', which gives 9, and is kept,
        // while the second takes argument 1. A mark whose argument was not passed also stays as
        // written, so a forgotten argument shows as a literal "%2" instead of reading past the
        // list. Only one digit is read: "%10" would be argument 1 followed by a 0.
        if (pattern[i] == '%' && place < 9 && place < arguments.size()) {
            // An initializer_list has no subscript operator of its own, hence the step through
            // begin(). The size test above keeps the index within the list.
            text += arguments.begin()[place];
            // Steps over the digit, with the loop's own increment stepping over the percent sign;
            // without it the digit would be printed after the argument. For ProgressOfTotal with
            // 12 and 31, "%1/%2 rows" becomes "12/31 rows": i goes from 0 to 2 for the slash, then
            // from 3 to 5 for the rest.
            ++i;
        } else {
            // Copying byte by byte keeps multi-byte letters whole: in UTF-8 each byte of a Russian
            // letter has its high bit set and cannot be mistaken for a percent sign.
            text += pattern[i];
        }
    }
    return text;
}

// Takes the error number as an argument instead of reading errno here, so the caller must have
// saved it at the failure, before other calls could change it. The message passed in is the form
// without a reason; the matching form with one is chosen here.
std::string Messages::FileFailure(Message message, const std::string& path, int systemError) const
{
    // Zero means that no system reason is known. Passing it on to strerror would add a text that
    // describes no error, so the plain message, which takes the path alone, is used.
    if (systemError == 0)
        return (*this)(message, {path});
    // Pairs a message with its form that takes a reason as %2. Whatever is not named here,
    // CannotCreateFile included, gets the "cannot create" wording, so a further message used with
    // this method needs a branch of its own, or its failure would be told as one of creating a
    // file.
    const Message because = message == Message::CannotReadFile             ? Message::CannotReadFileBecause
                            : message == Message::CannotWriteSupportReport ? Message::CannotWriteSupportReportBecause
                                                                           : Message::CannotCreateFileBecause;
    // The result of strerror belongs to the C library and a later call may overwrite it; here it
    // is copied into the message within the same expression. Its wording comes from the system,
    // not from language_, so a Russian message may end with a reason in another language. A
    // missing a.lbr, for example, gives "cannot read a.lbr: " followed by the system's text for
    // that error.
    return (*this)(because, {path, std::strerror(systemError)});
}
