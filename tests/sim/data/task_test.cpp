// The task reader: the "$" scan, the 21 data lines, the range checks, and the
// checks against the profile with the conversion to metres.
#include "tests/sim/data/fixtures.h"
#include "tests/support/records.h"

namespace {

using fixtures::fatalof;
using fixtures::TaskText;
using vodim::task;

class Task : public fixtures::Folder {
protected:
    std::optional<std::string> readtext(const TaskText& t, int16_t number = 7) {
        char name[16];
        std::snprintf(name, sizeof name, "trz.%03d", number);
        put(name, t.bytes());
        return fatalof([&] { vodim::readtask(number); });
    }
};

TEST_F(Task, ReadsEveryFieldInItsType) {
    vodim::train.speed_unit = 0;
    ASSERT_EQ(readtext(TaskText{}), std::nullopt);
    EXPECT_EQ(task.sections, 3.0f);
    EXPECT_EQ(task.consist_number, 1);
    EXPECT_EQ(task.start_km, 102.0f);
    EXPECT_EQ(task.end_km, 110.5f);
    EXPECT_EQ(task.adhesion, 1.0f);
    EXPECT_EQ(task.leader_position, 105.0f);
    EXPECT_EQ(task.leader_speed, 60.0f);
    EXPECT_EQ(task.max_tension, 100);
    EXPECT_EQ(task.max_compression, 90);
    EXPECT_EQ(task.brake_test, 103.0f);
    EXPECT_EQ(task.charging_pressure, 5.2);   // a double, not 5.2f
    EXPECT_EQ(task.max_speed, 80.0f);
    EXPECT_EQ(task.catenary_voltage, 25000.0f);
    EXPECT_EQ(task.voltage_sag, 1000.0f);
    EXPECT_EQ(task.drop_start, 104.0f);
    EXPECT_EQ(task.drop_end, 106.0f);
    EXPECT_EQ(task.voltage_drop, 3000.0f);
    EXPECT_EQ(task.off_start, 107.0f);
    EXPECT_EQ(task.off_end, 109.0f);
    EXPECT_EQ(task.load_position, 108.0f);
    EXPECT_EQ(task.load_current, 250.0f);
    // What the reader sets before reading (the core's start sets the clock with it).
    EXPECT_EQ(vodim::train.speed_unit, 2e-7);
    EXPECT_NE(task.file, nullptr);   // stays open
}

TEST_F(Task, LineEndsOfEitherKindAndTheFileNameFromTheNumber) {
    TaskText t;
    t.eol = "\n";
    ASSERT_EQ(readtext(t, 12), std::nullopt);
    EXPECT_EQ(task.end_km, 110.5f);
    put("TRZ.013", TaskText{}.bytes());   // DOS names ignore case
    EXPECT_EQ(fatalof([] { vodim::readtask(13); }), std::nullopt);
    EXPECT_EQ(fatalof([] { vodim::readtask(14); }), std::string("Задание недоступно !"_cp));
}

TEST_F(Task, MissingMarkOrLines) {
    TaskText nodollar;
    nodollar.dollar = "Данные:";
    EXPECT_EQ(readtext(nodollar), std::string("Ошибка в задании : нет знака $ перед данными"_cp));
    TaskText short20;
    short20.values.pop_back();
    EXPECT_EQ(readtext(short20), std::string(" Ошибка в задании : не хватает строк с данными. "_cp));
    put("trz.008", std::string());
    EXPECT_EQ(fatalof([] { vodim::readtask(8); }), std::string("Ошибка в задании : нет знака $ перед данными"_cp));
}

TEST_F(Task, TheDollarLineHoldsAtMostEightCharacters) {
    TaskText eight;
    eight.dollar = "$ данные";   // 8 characters: the whole line is the mark
    EXPECT_EQ(readtext(eight), std::nullopt);
    TaskText nine;
    nine.dollar = "$ данные:";   // its line end is then read as the first data line
    EXPECT_EQ(readtext(nine), std::string(" Неверное число секций (2,3,4)"_cp));
    TaskText rest;
    rest.dollar = "$_______ 2";  // the rest " 2" is read as the sections, every field shifts
    EXPECT_EQ(readtext(rest), std::string(" Неверный коэффициент сцепления в задании(0.0-1.5)"_cp));
    EXPECT_EQ(task.sections, 2.0f);
    EXPECT_EQ(task.consist_number, 3);
    EXPECT_EQ(task.adhesion, 110.5f);   // the end of the trip
}

TEST_F(Task, TheScanReadsNineCharactersAtATime) {
    // "$" as the 10th character of a description line ends the scan there: the
    // data may follow at once without a "$" line of its own.
    TaskText t;
    t.text = {"123456789$"};
    t.dollar = "3";
    t.values.erase(t.values.begin());
    ASSERT_EQ(readtext(t), std::nullopt);
    EXPECT_EQ(task.sections, 3.0f);
    EXPECT_EQ(task.load_current, 250.0f);
    // So does a "$" as the 19th or the 28th character: each begins a piece.
    for (const char* line : {"123456789012345678$", "123456789012345678901234567$"}) {
        SCOPED_TRACE(line);
        TaskText later = t;
        later.text = {line};
        ASSERT_EQ(readtext(later), std::nullopt);
        EXPECT_EQ(task.sections, 3.0f);
        EXPECT_EQ(task.load_current, 250.0f);
    }
    // As the 9th character it is inside a piece and does not count.
    TaskText ninth;
    ninth.text = {"12345678$"};
    ninth.dollar = "нет";
    EXPECT_EQ(readtext(ninth), std::string("Ошибка в задании : нет знака $ перед данными"_cp));
}

TEST_F(Task, OnlyTheFirstEightCharactersHoldTheValue) {
    TaskText t;
    t.values[0] = "3   три";       // a digit, blanks and a word
    t.values[12] = "25000.0123";    // the 9th and 10th characters are not read
    t.values[4] = "1.0e-2";
    ASSERT_EQ(readtext(t), std::nullopt);
    EXPECT_EQ(task.sections, 3.0f);
    EXPECT_EQ(task.catenary_voltage, 25000.01f);
    EXPECT_EQ(task.adhesion, 0.01f);
    TaskText blank;
    blank.values[0] = "        5";   // 8 blanks: the value is 0
    EXPECT_EQ(readtext(blank), std::string(" Неверное число секций (2,3,4)"_cp));
}

TEST_F(Task, ALineLongerThan79CharactersShiftsTheFollowingFields) {
    TaskText t;
    t.values[19] = "108.000" + std::string(72, ' ') + "55";   // the 80th character begins a line
    ASSERT_EQ(readtext(t), std::nullopt);
    EXPECT_EQ(task.load_position, 108.0f);
    EXPECT_EQ(task.load_current, 55.0f);   // the real 21st line is not read
}

TEST_F(Task, ALineReadTakesAt79CharactersWithTheLineEnd) {
    // 78 characters and the line end are one read; with 79 characters the line
    // end is left over and read as the next data line, an empty one: the load
    // current is 0 and the real 21st line is never read.
    for (const auto& [length, current] : {std::pair{78, 250.0f}, std::pair{79, 0.0f}}) {
        SCOPED_TRACE(length);
        TaskText t;
        t.values[19] = "108.000" + std::string(length - 7 - 7, ' ');   // the builder adds "поле 20"
        ASSERT_EQ(readtext(t), std::nullopt);
        EXPECT_EQ(task.load_position, 108.0f);
        EXPECT_EQ(task.load_current, current);
    }
}

TEST_F(Task, IntegersKeepTheirLow16Bits) {
    TaskText t;
    t.values[0] = "65539";   // 65536 + 3
    t.values[1] = "-65535";  // low 16 bits: 1
    ASSERT_EQ(readtext(t), std::nullopt);
    EXPECT_EQ(task.sections, 3.0f);
    EXPECT_EQ(task.consist_number, 1);
}

struct RangeCase {
    int line;              // 0-based data line
    const char* value;
    const char* message;   // nullptr: accepted
};

TEST_F(Task, RangeChecksWithTheirBoundsIncluded) {
    const char* sections = " Неверное число секций (2,3,4)"_cp;
    const char* adhesion = " Неверный коэффициент сцепления в задании(0.0-1.5)"_cp;
    const char* leader = " Неверная скорость лидера в задании(0.0-120.0)"_cp;
    const char* tension = " Неверное значение макс. растягивающей силы(0-200)"_cp;
    const char* compression = " Неверное значение макс. сжимающей силы(0-200)"_cp;
    const char* pressure = " Неверное значение зарядного давления(5.0-5.5)"_cp;
    const char* speed = " Неверное значение макс. допустимой скорости(10-130)"_cp;
    const char* voltage = " Неверное напряжение контактной сети в задании(20000-30000)"_cp;
    const char* sag = " Неверная пpосадка напряжения контактной сети в задании (<5000)"_cp;
    const char* drop = " Неверное значение падения напряжения контактной сети в задании(0-15000)"_cp;
    const RangeCase cases[] = {
        {0, "1", sections},        {0, "2", nullptr},       {0, "4", nullptr},        {0, "5", sections},
        {0, "-3", sections},       {4, "-0.01", adhesion},  {4, "0", nullptr},        {4, "1.5", nullptr},
        {4, "1.5001", adhesion},   {4, "nan", nullptr},     {6, "-1", leader},        {6, "0.0", nullptr},
        {6, "120", nullptr},       {6, "120.01", leader},   {7, "-1", tension},       {7, "0", nullptr},
        {7, "200", nullptr},       {7, "201", tension},     {8, "-1", compression},   {8, "200", nullptr},
        {8, "201", compression},   {10, "4.99", pressure},  {10, "5.0", nullptr},     {10, "5.5", nullptr},
        {10, "5.51", pressure},    {10, "inf", pressure},   {11, "9.9", speed},       {11, "10", nullptr},
        {11, "130", nullptr},      {11, "130.1", speed},    {11, "0x50", speed},      {12, "19999", voltage},
        {12, "20000", nullptr},    {12, "30000", nullptr},  {12, "30000.1", voltage}, {12, "3e4", nullptr},
        {13, "-1", sag},           {13, "0", nullptr},      {13, "5000", nullptr},    {13, "5001", sag},
        {16, "-0.1", drop},        {16, "0", nullptr},      {16, "15000", nullptr},   {16, "15000.5", drop},
        // Unchecked fields take anything.
        {1, "-5", nullptr},        {19, "-1e30", nullptr},  {20, "9e9", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line + 1) + ": " + c.value);
        TaskText t;
        t.values[c.line] = c.value;
        const auto got = readtext(t);
        if (c.message)
            EXPECT_EQ(got, std::string(c.message));
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

TEST_F(Task, TheFirstFailingCheckInTheirOrderIsReported) {
    TaskText t;
    t.values[16] = "20000";   // voltage drop, the last check
    t.values[10] = "6";       // charging pressure
    t.values[7] = "300";      // tensile force
    EXPECT_EQ(readtext(t), std::string(" Неверное значение макс. растягивающей силы(0-200)"_cp));
}

// ---- checktask ---------------------------------------------------------------------

class CheckTask : public fixtures::Folder {
protected:
    // A task inside a profile of km 60..90 (or the other way), all checks passing.
    void SetUp() override {
        Folder::SetUp();
        arrange();
    }
    static void arrange() {
        fixtures::resetall();
        profile(60, 90);
        task.start_km = 62.7f;
        task.end_km = 64.7f;           // 2.0 km, computed in floats as 1.9999962
        task.leader_position = 63.7f;  // 1.0 km ahead
        task.brake_test = 63.7f;
        task.drop_start = 70;
        task.drop_end = 69.1f;         // 0.9 km backwards still passes
        task.off_start = 75;
        task.off_end = 80;
    }
    static void profile(int32_t start, int32_t end) {
        vodim::profile.start_km = start;
        vodim::profile.end_km = end;
        vodim::profile.direction = start < end ? 1 : -1;
    }
    static std::optional<std::string> check() {
        return fatalof([] { vodim::checktask(); });
    }
};

TEST_F(CheckTask, TripsOfTwoKilometresAndLeadersOneKilometreAheadPass) {
    ASSERT_EQ(check(), std::nullopt);
    // The head's path coordinate, in single precision: (62.7 − 60) × 1 × 1000.
    EXPECT_EQ(vodim::train.path_coordinate, static_cast<double>((62.7f - 60) * 1 * 1000));
    EXPECT_NEAR(vodim::train.path_coordinate, 2700, 0.01);
    // Positions now in metres from kilometre 0; the trip's ends stay in km.
    EXPECT_EQ(task.leader_position, 63.7f * 1000);
    EXPECT_EQ(task.brake_test, 63.7f * 1000);
    EXPECT_EQ(task.drop_start, 70000.0f);
    EXPECT_EQ(task.drop_end, 69.1f * 1000);
    EXPECT_EQ(task.off_start, 75000.0f);
    EXPECT_EQ(task.off_end, 80000.0f);
    EXPECT_EQ(task.start_km, 62.7f);
    EXPECT_EQ(task.end_km, 64.7f);
}

TEST_F(CheckTask, AProfileMeasuredDownwards) {
    profile(90, 60);
    task.start_km = 88;
    task.end_km = 86;
    task.leader_position = 87;
    task.brake_test = 87;
    task.drop_start = 80;
    task.drop_end = 80.9f;   // 0.9 km against the direction
    task.off_start = 70;
    task.off_end = 65;
    ASSERT_EQ(check(), std::nullopt);
    EXPECT_EQ(vodim::train.path_coordinate, 2000);
}

using vodim::TaskData;

struct CheckCase {
    const char* what;
    float TaskData::*field;
    float value;
    const char* message;
};

TEST_F(CheckTask, EachPositionCheckWithItsMessage) {
    const char* start = " Неверное значение начала поездки в задании"_cp;
    const char* direction = "Направление поездки в задании не соответствует профилю."_cp;
    const char* leader = " Неверное значение координаты лидера в задании"_cp;
    const char* brake = " Неверное значение координаты опробывания тормозов в задании"_cp;
    const char* drop_start = " Неверное значение начала снижения напpяжения на т.п."_cp;
    const char* drop_end = " Неверное значение конца снижения напpяжения на т.п."_cp;
    const char* drop_dir = "Направление координат снижения напpяжения на т.п."_cp;
    const char* off_start = " Неверное значение начала отключения подстанции в задании"_cp;
    const char* off_end = " Неверное значение конца отключения подстанции в задании"_cp;
    const char* off_dir = "Направление координат отключения подстанции в задании не соответствует профилю"_cp;
    const CheckCase cases[] = {
        {"start before the profile", &TaskData::start_km, 59.99f, start},
        {"start on the first post, 1.9 km trip", &TaskData::start_km, 60, direction},
        {"end beyond the profile", &TaskData::end_km, 90.01f, start},
        {"end on the last post", &TaskData::end_km, 90, nullptr},
        {"a trip of 1.9 km", &TaskData::end_km, 64.6f, direction},
        {"a trip against the direction", &TaskData::end_km, 61, direction},
        {"leader outside", &TaskData::leader_position, 95, leader},
        {"leader 0.9 km ahead", &TaskData::leader_position, 63.6f, leader},
        {"leader behind", &TaskData::leader_position, 61, leader},
        {"leader far ahead", &TaskData::leader_position, 90, nullptr},
        {"brake test outside", &TaskData::brake_test, 59, brake},
        {"brake test 0.9 km ahead", &TaskData::brake_test, 63.6f, brake},
        {"brake test 1.0 km ahead", &TaskData::brake_test, 63.7f, nullptr},
        {"drop start outside", &TaskData::drop_start, 91, drop_start},
        {"drop end outside", &TaskData::drop_end, 0, drop_end},
        {"drop end 1.0 km before its start", &TaskData::drop_end, 69, drop_dir},
        {"off start outside", &TaskData::off_start, -75, off_start},
        {"off end outside", &TaskData::off_end, 1e9f, off_end},
        {"off end 1.0 km before its start", &TaskData::off_end, 74, off_dir},
        {"off end 0.9 km before its start", &TaskData::off_end, 74.1f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arrange();
        task.*c.field = c.value;
        if (c.field == &TaskData::start_km) task.end_km = 61.9f;
        const auto got = check();
        if (c.message)
            EXPECT_EQ(got, std::string(c.message));
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

}  // namespace
