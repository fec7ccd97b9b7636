// The argument table's tokenizer, on any command line, against the tokens
// that the command line's rules give; the table sits between guard bytes.
#include <algorithm>
#include <new>

#include "args.h"
#include "fuzz_support.h"

namespace {

const size_t GUARD_SIZE = 64;
const unsigned char GUARD = 0xA5;

// The table is raw bytes, not an ArgumentTable member, so the test can fill its memory first and
// run the constructor and destructor by hand.
struct GuardedTable
{
    unsigned char before[GUARD_SIZE];
    alignas(ArgumentTable) unsigned char table[sizeof(ArgumentTable)];
    unsigned char after[GUARD_SIZE];
};

// Tokens: separated by spaces (0x20 only); a token that begins with a double
// quote runs to the next double quote or the end, and the next token begins
// right after the closing quote; any other token runs to the next space.
std::vector<std::string> Tokens_Of(const std::string& sLine)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    for (;;)
    {
        while (i < sLine.size() && sLine[i] == ' ')
            ++i;
        if (i >= sLine.size())
            return tokens;
        size_t nEnd;
        if (sLine[i] == '"')
        {
            ++i;
            nEnd = sLine.find('"', i);
            if (nEnd == std::string::npos)
                nEnd = sLine.size();
            // An empty pair of quotes still adds an empty token, which takes up a slot like any
            // other.
            tokens.push_back(sLine.substr(i, nEnd - i));
            // After an unclosed quote i stays at the end, so the next round returns; otherwise "a
            // b"c gives a b and then c.
            i = nEnd < sLine.size() ? nEnd + 1 : nEnd;
        }
        else
        {
            nEnd = sLine.find(' ', i);
            if (nEnd == std::string::npos)
                nEnd = sLine.size();
            // A quote inside such a token is an ordinary character: a"b c" gives a"b and c".
            tokens.push_back(sLine.substr(i, nEnd - i));
            i = nEnd;
        }
    }
}

void Check_Guards(const GuardedTable& block, const char* szWhen)
{
    for (size_t i = 0; i < GUARD_SIZE; ++i)
    {
        // Distances count away from the table: before[63] is reported as byte 1 before it,
        // after[0] as byte 0 after it.
        CHECK(block.before[i] == GUARD, "%s: byte %zu before the table was written", szWhen, GUARD_SIZE - i);
        CHECK(block.after[i] == GUARD, "%s: byte %zu after the table was written", szWhen, i);
    }
}

bool All_Zero(const char* pSlot)
{
    for (int i = 0; i < ArgumentTable::SLOT_SIZE; ++i)
        if (pSlot[i] != '\0')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::string sLine = Text_Of(pData, nSize);
    std::unique_ptr<char[]> line = Exact_Buffer(sLine.size() + 1);
    memcpy(line.get(), sLine.c_str(), sLine.size() + 1);

    std::unique_ptr<GuardedTable> block(new GuardedTable);
    memset(block->before, GUARD, GUARD_SIZE);
    // The nonzero fill exposes any slot byte that construction leaves unset; the All_Zero checks
    // below depend on it.
    memset(block->table, 0xCC, sizeof(block->table));
    memset(block->after, GUARD, GUARD_SIZE);

    ArgumentTable* pTable = new (block->table) ArgumentTable(line.get());
    Check_Guards(*block, "construction");

    std::vector<std::string> tokens = Tokens_Of(sLine);
    // Slot 0 is set aside and stays empty, so tokens start at slot 1 and surplus ones are dropped:
    // with ten slots, 12 tokens give 1 + 9 = 10.
    size_t nExpected = 1 + std::min(tokens.size(), static_cast<size_t>(ArgumentTable::SLOT_COUNT - 1));
    int nCount = pTable->Get_Count();
    CHECK(nCount >= 1 && nCount <= ArgumentTable::SLOT_COUNT, "count %d outside 1 to 10", nCount);
    CHECK(static_cast<size_t>(nCount) == nExpected, "count %d for %zu tokens", nCount, tokens.size());
    CHECK(All_Zero(pTable->Get_Argument(0)), "slot 0 is not empty");
    for (int i = 1; i < ArgumentTable::SLOT_COUNT; ++i)
    {
        const char* szSlot = pTable->Get_Argument(i);
        if (i >= nCount)
        {
            CHECK(All_Zero(szSlot), "unused slot %d is not zero", i);
            continue;
        }
        // The bounded length lets a missing terminator be reported instead of read past.
        size_t nLength = strnlen(szSlot, ArgumentTable::SLOT_SIZE);
        CHECK(nLength < ArgumentTable::SLOT_SIZE, "slot %d has no terminator", i);
        std::string sSlot(szSlot, nLength);
        // Token i - 1 belongs to slot i, cut to leave room for the terminator.
        CHECK(sSlot == tokens[i - 1].substr(0, ArgumentTable::SLOT_SIZE - 1),
              "slot %d is \"%s\", the token is \"%.200s\"", i, szSlot, tokens[i - 1].c_str());
        // This check doesn't rely on Tokens_Of: even a cut token must be an unbroken run of the
        // input.
        CHECK(sLine.find(sSlot) != std::string::npos, "slot %d \"%s\" is no piece of the command line", i, szSlot);
    }

    // Placement new needs this explicit call, as the unique_ptr frees only the block; the guards
    // remain readable afterwards.
    pTable->~ArgumentTable();
    Check_Guards(*block, "destruction");
    return 0;
}
