// Edit masks in the program's notation: what is typed, shown and stored.

#include "platform/db/edit_mask.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using db::EditMask;
using CharClass = EditMask::CharClass;
using CaseConversion = EditMask::CaseConversion;

// The masks of the program's columns and boxes.
const char* const kItemCode = "!>AA.AAA.AAA.AAA;1;_";
// Five positions: two letter-or-digit slots uppercased by '>', the saved '.' literal, then two
// more slots. The leading '!' sets leadingBlanks, and '_' is shown in an empty slot.
const char* const kPriceCode = "!>AA.AA;1;_";
// The backslashes make '2' and '0' fixed literals. Of the ten positions only six are slots:
// optional day and month digits, and the two required year digits after the fixed century.
const char* const kDate = "!99/99/\\2\\000;1;_";
const char* const kAnalysisCode = "!>AA.AAA;1;_";
const char* const kLot = "!>A;1;_";
const char* const kFourDigits = "9999;1;_";
// This mask has no ';' sections, yet the parse cases expect saved literals and a '_' blank for it.
// Those are the values an omitted section takes.
const char* const kDays = "999";

// Every test builds its EditMask from UTF-8 mask text through this helper.
EditMask mask(const char* m)
{
    return EditMask::parse(QString::fromUtf8(m));
}

// Turns the UTF-8 literals of the cases, accented letters included, into QString for comparison.
QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// ---- parsing --------------------------------------------------------------------------------

struct ParseCase {
    const char* mask;
    // Positions shown, literals included.
    int length;
    // Positions the user fills: the length minus the literals.
    int slotCount;
    // Taken from the ';1' or ';0' section; with no section the expected value is true.
    bool saveLiterals;
    // The character shown in an unfilled slot: the third section, or '_' when there is none.
    char blank;
    // What the box shows for an empty value: the blank in each slot and literals as themselves.
    const char* emptyEditText;
};

// gtest prints a failing parameter with this, so an instance is named by its mask text.
std::ostream& operator<<(std::ostream& os, const ParseCase& c)
{
    return os << '"' << c.mask << '"';
}

class EditMaskParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EditMaskParseTest, Layout)
{
    const ParseCase& c = GetParam();
    EditMask m = mask(c.mask);
    EXPECT_FALSE(m.isEmpty());
    EXPECT_EQ(m.length(), c.length);
    EXPECT_EQ(m.slotCount(), c.slotCount);
    EXPECT_EQ(m.saveLiterals(), c.saveLiterals);
    EXPECT_EQ(m.blank(), QLatin1Char(c.blank));
    EXPECT_EQ(m.emptyEditText(), q(c.emptyEditText));
}

// '99\\;99;0' escapes the ';', so it is a literal rather than a section separator, and this mask
// saves no literals. In '00_00;1;*' the '_' is a literal shown and stored as a space, not as the
// '*' blank.
INSTANTIATE_TEST_SUITE_P(Masks, EditMaskParseTest, ::testing::Values(
    ParseCase{kItemCode, 14, 11, true, '_', "__.___.___.___"},
    ParseCase{kPriceCode, 5, 4, true, '_', "__.__"},
    ParseCase{kDate, 10, 6, true, '_', "__/__/20__"},
    ParseCase{kAnalysisCode, 6, 5, true, '_', "__.___"},
    ParseCase{kLot, 1, 1, true, '_', "_"},
    ParseCase{kFourDigits, 4, 4, true, '_', "____"},
    ParseCase{kDays, 3, 3, true, '_', "___"},
    ParseCase{"(999) 000-0000;0;*", 14, 10, false, '*', "(***) ***-****"},
    ParseCase{"99\\;99;0", 5, 4, false, '_', "__;__"},
    ParseCase{"00_00;1;*", 5, 4, true, '*', "** **"},
    ParseCase{"99:99", 5, 4, true, '_', "__:__"}));

TEST(EditMaskParse, NoMask)
{
    // Each text has no positions: it is empty, holds only sections, or holds only case directives.
    // Such a mask leaves text unchanged in both directions and calls even an empty value complete.
    for (const char* m : {"", ";1;_", "!><"}) {
        EditMask e = mask(m);
        EXPECT_TRUE(e.isEmpty()) << m;
        EXPECT_EQ(e.apply(q("anything 1.2")), q("anything 1.2"));
        EXPECT_EQ(e.editText(q("abc")), q("abc"));
        EXPECT_TRUE(e.isComplete(QString()));
    }
}

TEST(EditMaskParse, CharacterClasses)
{
    // An uppercase class letter or '0' marks a required slot; a lowercase letter or '9' an
    // optional one. '#' (digit or sign) is optional.
    EditMask m = mask("LlAaCc09#");
    const struct {
        CharClass cls;
        bool required;
    } expected[] = {
        {CharClass::Letter, true},   {CharClass::Letter, false},   {CharClass::LetterOrDigit, true},
        {CharClass::LetterOrDigit, false}, {CharClass::AnyChar, true}, {CharClass::AnyChar, false},
        {CharClass::Digit, true},    {CharClass::Digit, false},    {CharClass::DigitOrSign, false},
    };
    ASSERT_EQ(m.length(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m.charClass(i), expected[i].cls) << i;
        EXPECT_EQ(m.isRequired(i), expected[i].required) << i;
        EXPECT_FALSE(m.isLiteral(i)) << i;
    }
}

TEST(EditMaskParse, CaseConversionFollowsDirectives)
{
    // '<' lowercases and '>' uppercases the positions that follow them. '<>' turns both off, so
    // the last 'l' is not converted.
    EditMask m = mask("l<l>l<>l");
    ASSERT_EQ(m.length(), 4);
    EXPECT_EQ(m.caseConversion(0), CaseConversion::None);
    EXPECT_EQ(m.caseConversion(1), CaseConversion::Lower);
    EXPECT_EQ(m.caseConversion(2), CaseConversion::Upper);
    EXPECT_EQ(m.caseConversion(3), CaseConversion::None);
}

TEST(EditMaskParse, DateMaskFixesTheCentury)
{
    EditMask m = mask(kDate);
    // The leading '!' is what sets leadingBlanks.
    EXPECT_TRUE(m.leadingBlanks());
    const char* kinds = "99/99/2000"; // what each position is
    for (int i = 0; i < 10; ++i) {
        // Positions 2 and 5 are the '/' literals, and 6 and 7 the escaped century; the rest are
        // digit slots.
        bool literal = i == 2 || i == 5 || i == 6 || i == 7;
        EXPECT_EQ(m.isLiteral(i), literal) << i;
        if (literal) {
            EXPECT_EQ(m.literal(i), QLatin1Char(kinds[i])) << i;
        } else {
            // The '9' slots of day and month are optional; only the '0' year slots at 8 and 9 are
            // required.
            EXPECT_EQ(m.isRequired(i), i >= 8) << i;
        }
    }
}

// ---- positions ------------------------------------------------------------------------------

struct PositionCase {
    const char* mask;
    // An index into all positions, literals counted.
    int pos;
    const char* typed; // one character, UTF-8
    bool accepted;
    const char* stored; // the character as the position keeps it
};

std::ostream& operator<<(std::ostream& os, const PositionCase& c)
{
    return os << '"' << c.mask << "\" @" << c.pos << " '" << c.typed << "'";
}

class EditMaskPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(EditMaskPositionTest, AcceptsAndConverts)
{
    const PositionCase& c = GetParam();
    EditMask m = mask(c.mask);
    // Only the first UTF-16 unit is used; each typed text here is a single character.
    QChar ch = q(c.typed)[0];
    EXPECT_EQ(m.accepts(c.pos, ch), c.accepted);
    // transform is also called for rejected characters, and the cases expect them back unchanged.
    EXPECT_EQ(m.transform(c.pos, ch), q(c.stored)[0]);
}

// A literal position (2 in the price code, 6 in the date) accepts nothing, not even its own
// character. Letters outside ASCII are accepted and case-converted like ASCII ones, and 'C'
// accepts a space.
INSTANTIATE_TEST_SUITE_P(Cases, EditMaskPositionTest, ::testing::Values(
    PositionCase{kPriceCode, 0, "a", true, "A"},
    PositionCase{kPriceCode, 1, "7", true, "7"},
    PositionCase{kPriceCode, 0, "è", true, "È"},
    PositionCase{kPriceCode, 0, "-", false, "-"},
    PositionCase{kPriceCode, 0, " ", false, " "},
    PositionCase{kPriceCode, 2, ".", false, "."},
    PositionCase{kDate, 0, "5", true, "5"},
    PositionCase{kDate, 0, "a", false, "a"},
    PositionCase{kDate, 0, " ", false, " "},
    PositionCase{kDate, 6, "2", false, "2"},
    PositionCase{kDate, 9, "0", true, "0"},
    PositionCase{"L", 0, "1", false, "1"},
    PositionCase{"<L", 0, "Q", true, "q"},
    PositionCase{"C", 0, "-", true, "-"},
    PositionCase{"C", 0, " ", true, " "},
    PositionCase{"#", 0, "-", true, "-"},
    PositionCase{"#", 0, "+", true, "+"},
    PositionCase{"#", 0, "x", false, "x"},
    PositionCase{"0", 0, "٣", false, "٣"})); // only ASCII digits

TEST(EditMaskPositions, Navigation)
{
    EditMask price = mask(kPriceCode);
    // A slot position is returned as it is; otherwise the next slot is returned. At the end (5,
    // the price code's length) the length itself comes back.
    EXPECT_EQ(price.nextEditable(0), 0);
    EXPECT_EQ(price.nextEditable(2), 3);
    EXPECT_EQ(price.nextEditable(5), 5);
    // A slot position is returned as it is; otherwise the nearest slot before it. When there is
    // none the result is -1: '.9' has only a literal at 0.
    EXPECT_EQ(price.previousEditable(2), 1);
    EXPECT_EQ(price.previousEditable(0), 0);
    EXPECT_EQ(mask(".9").previousEditable(0), -1);

    EditMask date = mask(kDate);
    // From the '/' at 5 the search skips the literals at 5, 6 and 7 and lands on 8. Going back
    // from 7, the nearest slot is 4.
    EXPECT_EQ(date.nextEditable(5), 8);
    EXPECT_EQ(date.previousEditable(7), 4);
    // A '/' typed in the day jumps to the month; anything else finds no literal.
    EXPECT_EQ(date.findLiteral(1, QLatin1Char('/')), 2);
    // The search starts at pos and goes forward, so from 3 the first '/' is the one at 5. From 8
    // no '/' lies ahead.
    EXPECT_EQ(date.findLiteral(3, QLatin1Char('/')), 5);
    EXPECT_EQ(date.findLiteral(1, QLatin1Char('.')), -1);
    EXPECT_EQ(date.findLiteral(8, QLatin1Char('/')), -1);
}

// ---- apply: from typed text to stored value --------------------------------------------------

struct ApplyCase {
    const char* mask;
    const char* typed;
    const char* stored;
};

std::ostream& operator<<(std::ostream& os, const ApplyCase& c)
{
    return os << '"' << c.mask << "\" typed \"" << c.typed << "\" -> \"" << c.stored << '"';
}

class EditMaskApplyTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(EditMaskApplyTest, Stores)
{
    const ApplyCase& c = GetParam();
    EXPECT_EQ(mask(c.mask).apply(q(c.typed)), q(c.stored));
}

// A typed '.' at a literal position is consumed, while characters a slot rejects ('-', '!') are
// dropped. Characters past the last slot are ignored, and a '_' typed in a slot stores a space.
// With saved literals even an empty value keeps all 14 positions.
INSTANTIATE_TEST_SUITE_P(ItemCode, EditMaskApplyTest, ::testing::Values(
    ApplyCase{kItemCode, "ab123cde456", "AB.123.CDE.456"},
    ApplyCase{kItemCode, "AB.123.CDE.456", "AB.123.CDE.456"},
    ApplyCase{kItemCode, "ab.123.cde.456", "AB.123.CDE.456"},
    ApplyCase{kItemCode, "AB.123.___.___", "AB.123.   .   "},
    ApplyCase{kItemCode, "ab123cde4567", "AB.123.CDE.456"},
    ApplyCase{kItemCode, "AB.123", "AB.123.   .   "},
    ApplyCase{kItemCode, "ab-123", "AB.123.   .   "},
    ApplyCase{kItemCode, "a!b", "AB.   .   .   "},
    ApplyCase{kItemCode, "", "  .   .   .   "}));

// A '.' typed while the first group is unfilled moves on to the literal and leaves a blank, so
// '1.5' stores '1 .5 '. kLot rejects '-' and stores a blank, and kDays keeps its trailing blank.
INSTANTIATE_TEST_SUITE_P(OtherCodes, EditMaskApplyTest, ::testing::Values(
    ApplyCase{kPriceCode, "ab12", "AB.12"},
    ApplyCase{kPriceCode, "01.05", "01.05"},
    ApplyCase{kPriceCode, "0105", "01.05"},
    ApplyCase{kPriceCode, "1.5", "1 .5 "},
    ApplyCase{kPriceCode, "ab", "AB.  "},
    ApplyCase{kAnalysisCode, "pa001", "PA.001"},
    ApplyCase{kAnalysisCode, "PA.001", "PA.001"},
    ApplyCase{kLot, "b", "B"},
    ApplyCase{kLot, "bc", "B"},
    ApplyCase{kLot, "1", "1"},
    ApplyCase{kLot, "-", " "},
    ApplyCase{kFourDigits, "1234", "1234"},
    ApplyCase{kFourDigits, "12", "12  "},
    ApplyCase{kFourDigits, "1a2", "12  "},
    ApplyCase{kFourDigits, "12345", "1234"},
    ApplyCase{kFourDigits, "    ", "    "},
    ApplyCase{kFourDigits, "", "    "},
    ApplyCase{kDays, "45", "45 "}));

// With or without slashes, a two-digit year lands after the fixed century. A one-digit day or
// month followed by '/' leaves a blank in its second position.
INSTANTIATE_TEST_SUITE_P(Date, EditMaskApplyTest, ::testing::Values(
    ApplyCase{kDate, "050321", "05/03/2021"},
    ApplyCase{kDate, "05/03/2021", "05/03/2021"},
    ApplyCase{kDate, "05/03/21", "05/03/2021"},
    ApplyCase{kDate, "5/3/21", "5 /3 /2021"},
    ApplyCase{kDate, "5/3/2021", "5 /3 /2021"},
    ApplyCase{kDate, "__/__/20__", "  /  /20  "},
    ApplyCase{kDate, "0503", "05/03/20  "},
    // The century is part of the mask: the first two year digits typed are the year's own.
    ApplyCase{kDate, "05032021", "05/03/2020"},
    ApplyCase{kDate, "ab", "  /  /20  "}));

// '\\A0' makes 'A' a literal: it is supplied when left out and consumed when typed. '>L<>L'
// uppercases only the first letter. With no conversion 'à' stays lowercase, and the digit between
// the letters is dropped.
INSTANTIATE_TEST_SUITE_P(Notation, EditMaskApplyTest, ::testing::Values(
    // Literals left out of the stored value; blanks dropped at the end, or at the start with '!'.
    ApplyCase{">AA.AA;0;_", "ab12", "AB12"},
    ApplyCase{">AA.AA;0;_", "ab", "AB"},
    ApplyCase{"!>AA.AA;0;_", "ab", "AB  "},
    ApplyCase{"!>AA.AA;0;_", "__.b1", "B1"},
    ApplyCase{"aa.aa;0;_", "__.b1", "  b1"},
    ApplyCase{"<LL", "AB", "ab"},
    ApplyCase{">L<>L", "ab", "Ab"},
    ApplyCase{"\\A0", "5", "A5"},
    ApplyCase{"\\A0", "A5", "A5"},
    ApplyCase{"00_00;1;*", "1234", "12 34"},
    ApplyCase{"#99", "-5", "-5 "},
    ApplyCase{"LL", "à1b", "àb"}));

// The fact the item page relies on: eleven characters typed give fourteen stored.
TEST(EditMaskApply, ItemCodeStoresItsPoints)
{
    QString stored = mask(kItemCode).apply(q("ab123cde456"));
    EXPECT_EQ(stored.size(), 14);
    EXPECT_EQ(stored, q("AB.123.CDE.456"));
    // The stored value, literals included, passes the completeness check, so it can go back
    // through the mask unchanged.
    EXPECT_TRUE(mask(kItemCode).isComplete(stored));
}

// ---- editText and storedValue ----------------------------------------------------------------

struct EditTextCase {
    const char* mask;
    const char* stored;
    const char* edit;
};

std::ostream& operator<<(std::ostream& os, const EditTextCase& c)
{
    return os << '"' << c.mask << "\" stored \"" << c.stored << "\" -> \"" << c.edit << '"';
}

class EditMaskEditTextTest : public ::testing::TestWithParam<EditTextCase> {};

TEST_P(EditMaskEditTextTest, ShowsAndStoresBack)
{
    const EditTextCase& c = GetParam();
    EditMask m = mask(c.mask);
    // editText turns a stored value into what the box shows, with '_' in each unfilled slot.
    const QString edit = m.editText(q(c.stored));
    EXPECT_EQ(edit, q(c.edit));
    // What the box shows is stored as the same value again, and typing it back changes nothing.
    const QString again = m.storedValue(edit);
    EXPECT_EQ(m.editText(again), edit);
    // Applying the shown text must give the stored value back, so a '_' shown in a slot is read as
    // a blank, not dropped.
    EXPECT_EQ(m.apply(edit), again);
}

// Stored values may come with or without literals, or short: 'AB123CDE456' gains its points and
// 'AB.123' is padded with '_'. With unsaved literals the stored characters fill the slots from the
// left, or from the right when the mask starts with '!'.
INSTANTIATE_TEST_SUITE_P(Cases, EditMaskEditTextTest, ::testing::Values(
    EditTextCase{kItemCode, "AB.123.CDE.456", "AB.123.CDE.456"},
    EditTextCase{kItemCode, "AB.123", "AB.123.___.___"},
    EditTextCase{kItemCode, "AB.123.   .   ", "AB.123.___.___"},
    EditTextCase{kItemCode, "AB123CDE456", "AB.123.CDE.456"},
    EditTextCase{kItemCode, "", "__.___.___.___"},
    EditTextCase{kPriceCode, "01.05", "01.05"},
    EditTextCase{kDate, "05/03/2021", "05/03/2021"},
    EditTextCase{kDate, "5 /3 /2021", "5_/3_/2021"},
    EditTextCase{kDate, "", "__/__/20__"},
    EditTextCase{kLot, "B", "B"},
    EditTextCase{kFourDigits, "    ", "____"},
    EditTextCase{kFourDigits, "12", "12__"},
    EditTextCase{kDays, "120", "120"},
    EditTextCase{kDays, "5", "5__"},
    EditTextCase{">AA.AA;0;_", "AB12", "AB.12"},
    EditTextCase{">AA.AA;0;_", "B1", "B1.__"},
    EditTextCase{"!>AA.AA;0;_", "B1", "__.B1"},
    EditTextCase{"(999) 000-0000;0;*", "0612345678", "(061) 234-5678"}));

TEST(EditMaskStoredValue, SavedLiteralsKeepEveryPosition)
{
    EditMask m = mask(kPriceCode);
    // Shown blanks become spaces while the saved '.' stays, so the value keeps the mask's five
    // positions.
    EXPECT_EQ(m.storedValue(q("AB.__")), q("AB.  "));
    EXPECT_EQ(m.storedValue(q("__.__")), q("  .  "));
    EditMask unsaved = mask("(999) 000-0000;0;*");
    // Without saved literals the parentheses, the space and the '-' are removed and trailing
    // blanks are dropped, leaving four digits. A blank between digits stays as a space.
    EXPECT_EQ(unsaved.storedValue(q("(061) 2**-****")), q("0612"));
    EXPECT_EQ(unsaved.storedValue(q("(0*1) 234-5678")), q("0 12345678"));
}

// ---- completeness -----------------------------------------------------------------------------

struct CompleteCase {
    const char* mask;
    const char* stored;
    bool complete;
    // The position of the first required slot with no character, or -1 when the value is complete.
    int firstMissing;
};

std::ostream& operator<<(std::ostream& os, const CompleteCase& c)
{
    return os << '"' << c.mask << "\" \"" << c.stored << '"';
}

class EditMaskCompleteTest : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(EditMaskCompleteTest, Validates)
{
    const CompleteCase& c = GetParam();
    EditMask m = mask(c.mask);
    EXPECT_EQ(m.isComplete(q(c.stored)), c.complete);
    EXPECT_EQ(m.firstMissing(q(c.stored)), c.firstMissing);
    // validate returns an empty string for a complete value, and otherwise the shared message.
    EXPECT_EQ(m.validate(q(c.stored)), c.complete ? QString() : EditMask::invalidInputMessage());
}

// 'AB.123' is missing from 7, the first slot after the second '.'. An empty value is missing from
// 0 unless every slot is optional, as in kFourDigits. In 'CC;1;_' a space counts as a typed
// character, but the blank '_' does not.
INSTANTIATE_TEST_SUITE_P(Cases, EditMaskCompleteTest, ::testing::Values(
    CompleteCase{kItemCode, "AB.123.CDE.456", true, -1},
    CompleteCase{kItemCode, "AB.123.CDE.45 ", false, 13},
    CompleteCase{kItemCode, "AB.123", false, 7},
    CompleteCase{kItemCode, "", false, 0},
    CompleteCase{kPriceCode, "AB.12", true, -1},
    CompleteCase{kPriceCode, "A .12", false, 1},
    CompleteCase{kAnalysisCode, "PA.00", false, 5},
    CompleteCase{kLot, "B", true, -1},
    CompleteCase{kLot, " ", false, 0},
    CompleteCase{kLot, "", false, 0},
    CompleteCase{kDate, "05/03/2021", true, -1},
    CompleteCase{kDate, "5 /3 /2021", true, -1},
    CompleteCase{kDate, "05/03/20  ", false, 8},
    CompleteCase{kDate, "05/03/202 ", false, 9},
    // Day and month are optional positions: only the year's digits are required.
    CompleteCase{kDate, "  /  /2021", true, -1},
    CompleteCase{kFourDigits, "    ", true, -1},
    CompleteCase{kFourDigits, "", true, -1},
    // A blank stands for a character where any character may be typed.
    CompleteCase{"CC;1;_", "a ", true, -1},
    CompleteCase{"CC;1;_", "a_", false, 1}));

TEST(EditMaskComplete, BlankValues)
{
    // A value holding only literals and spaces is blank, so the date's fixed '20' alone is blank
    // while a typed year is not. A null string is blank too.
    EXPECT_TRUE(mask(kDate).isBlank(q("  /  /20  ")));
    EXPECT_TRUE(mask(kDate).isBlank(QString()));
    EXPECT_FALSE(mask(kDate).isBlank(q("  /  /2021")));
    EXPECT_TRUE(mask(kFourDigits).isBlank(q("    ")));
    EXPECT_FALSE(mask(kItemCode).isBlank(q("AB")));
}

TEST(EditMaskComplete, MessageIsItalian)
{
    // validate returns this exact sentence to the user.
    EXPECT_EQ(EditMask::invalidInputMessage(),
              q("Valore di input non valido. Usare il tasto Esc per annullare le modifiche"));
}

} // namespace
