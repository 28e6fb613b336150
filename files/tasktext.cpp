// A task file's lines: bytes, UTF-8 text and the layout rules.
#include "files/tasktext.h"

#include <algorithm>

#include "platform/cp866.h"

namespace files {

using text::TextFault;

std::string taskbytes(const TaskLines& t) {
    std::string b = t.title + "\r\n";
    for (const auto& l : t.text) b += l + "\r\n";
    b += t.mark + "\r\n";
    for (const auto& l : t.data) b += l + "\r\n";
    return b;
}

namespace {

// The lines, each without its line end, into the task's parts.
bool fromlines(const std::vector<std::string>& lines, TaskLines& t) {
    t = TaskLines{};
    std::size_t i = 0;
    if (i < lines.size()) t.title = lines[i++];
    while (i < lines.size() && (lines[i].empty() || lines[i][0] != '$')) t.text.push_back(lines[i++]);
    if (i >= lines.size()) return false;
    t.mark = lines[i++];
    while (i < lines.size()) t.data.push_back(lines[i++]);
    return true;
}

// A line of the text in code page 866. A zero byte is a character of a task's
// line like any other (export writes it as it stands), so it is taken as code 0.
bool linecp866(const std::string& utf8, std::string& cp) {
    cp.clear();
    std::size_t at = 0;
    for (;;) {
        const std::size_t zero = std::min(utf8.find('\0', at), utf8.size());
        std::string piece;
        if (!text::tocp866(utf8.substr(at, zero - at), piece)) return false;
        cp += piece;
        if (zero == utf8.size()) return true;
        cp.push_back('\0');
        at = zero + 1;
    }
}

}  // namespace

bool tasklines(const std::string& bytes, TaskLines& t) { return fromlines(text::splitlines(bytes), t); }

std::string tasktext(const TaskLines& t) {
    std::string s = cp866::toutf8(t.title) + "\n";
    for (const auto& l : t.text) s += cp866::toutf8(l) + "\n";
    s += cp866::toutf8(t.mark) + "\n";
    for (const auto& l : t.data) s += cp866::toutf8(l) + "\n";
    return s;
}

TextFault taskfromtext(const std::string& utf8, TaskLines& t, std::vector<std::string>* warnings) {
    t = TaskLines{};
    const auto lines = text::splitlines(utf8);
    std::vector<std::string> cp(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!linecp866(lines[i], cp[i])) return {static_cast<int>(i + 1), "знак вне кодовой страницы 866"};
        // Code 10 ends a line of the file: written, it would break this one in two.
        if (cp[i].find('\n') != std::string::npos)
            return {static_cast<int>(i + 1), "знак ◙ (код 10): в файле задания он разорвёт строку"};
    }
    if (lines.empty()) return {0, "задание пусто"};
    // The lines as they are: a carriage return that ends one (a text saved with
    // CR CR LF) is a character of it, as it is of the file's line.
    if (!fromlines(cp, t)) return {0, "нет строки, начинающейся знаком $, перед данными"};
    return checktasklayout(t, warnings);
}

TextFault checktasklayout(const TaskLines& t, std::vector<std::string>* warnings) {
    auto warn = [&](int line, const std::string& w) {
        if (warnings) warnings->push_back("строка " + std::to_string(line) + ": " + w);
    };
    // The simulator looks for the mark in pieces of 9 characters of each line.
    auto scanmark = [](const std::string& l) {
        for (std::size_t at = 0; at < l.size(); at += kTaskScanChars)
            if (l[at] == '$') return true;
        return false;
    };
    if (t.title.size() > static_cast<std::size_t>(kTaskTitleChars))
        return {1, "название задания длиннее 60 знаков"};
    if (t.title.size() >= static_cast<std::size_t>(kTaskTextChars))
        warn(1, "название длиннее 54 знаков: окно текста задания покажет его конец первой строкой");
    if (scanmark(t.title)) return {1, "знак $ на 1, 10, 19-м ... месте: тренажёр примет его за начало данных"};
    if (t.text.size() > static_cast<std::size_t>(kTaskTextLines)) return {2 + kTaskTextLines, "в тексте задания больше 60 строк"};
    for (std::size_t i = 0; i < t.text.size(); ++i) {
        const int line = static_cast<int>(i + 2);
        if (t.text[i].size() > static_cast<std::size_t>(kTaskTextChars))
            return {line, "строка текста длиннее 55 знаков"};
        if (t.text[i].size() == static_cast<std::size_t>(kTaskTextChars))
            warn(line, "строка в 55 знаков: меню покажет после неё пустую строку");
        if (scanmark(t.text[i])) return {line, "знак $ на 1, 10, 19-м ... месте: тренажёр примет его за начало данных"};
    }
    const int markline = static_cast<int>(t.text.size() + 2);
    if (t.mark.size() > static_cast<std::size_t>(kTaskMarkChars))
        return {markline, "строка со знаком $ длиннее 8 знаков: её конец прочтётся как первое значение"};
    if (t.data.size() < static_cast<std::size_t>(kTaskDataLines))
        return {markline + static_cast<int>(t.data.size()) + 1, "после строки $ нужна 21 строка данных"};
    if (t.data.size() > static_cast<std::size_t>(kTaskDataLines))
        return {markline + kTaskDataLines + 1, "после 21 строки данных ничего не читается: лишние строки"};
    for (std::size_t i = 0; i < t.data.size(); ++i) {
        const int line = markline + static_cast<int>(i) + 1;
        const std::string& l = t.data[i];
        if (l.size() > static_cast<std::size_t>(kTaskLineChars))
            return {line, "строка данных длиннее 79 знаков: её конец прочтётся как следующее значение"};
        // The value is what stands in the first 8 columns; it must not run on.
        if (l.size() > static_cast<std::size_t>(kTaskValueChars) && l[kTaskValueChars] != ' ' &&
            l[kTaskValueChars - 1] != ' ')
            return {line, "значение не помещается в первые 8 знаков строки"};
    }
    return {};
}

std::string dataline(const std::string& value, int field) {
    std::string l = value;
    if (l.size() < static_cast<std::size_t>(kTaskValueChars)) l.resize(kTaskValueChars, ' ');
    else l += ' ';
    return l + kTaskFieldNames[field];
}

std::string datavalue(const std::string& line) {
    std::string v = line.substr(0, kTaskValueChars);
    const auto b = v.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return v.substr(b, v.find_last_not_of(' ') - b + 1);
}

}  // namespace files
