#pragma once
// What the relay has read and its writer has not yet written: entries (a stamped line, or the
// bytes of one read without stamps) in the order they came, within a bound. Beyond it the oldest
// entries go and are counted as lines lost, so the reading never waits for the file. Kept in
// blocks the writer takes whole, so handing text over copies nothing. No lock of its own: the
// relay takes one around every call. Free of <windows.h>.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The most that waits for the file: in bytes, and in blocks at most this / kOutputBlockBytes + 1.
inline constexpr std::size_t kOutputQueueBytes = 8 * 1024 * 1024;
// A block's room: the writer writes up to this much at once.
inline constexpr std::size_t kOutputBlockBytes = 256 * 1024;

// Entries one after the other; those before `Begin` are written or gone.
struct TOutputBlock {
    std::string Text;
    std::size_t Begin = 0;
    std::deque<std::size_t> Lengths;  // the waiting entries' lengths; the first may be cut short
    std::size_t Waiting() const { return Text.size() - Begin; }
    // Marks the first `bytes` of the waiting ones as written, an entry cut short from where it was cut.
    void Consume(std::size_t bytes);
};

class TOutputQueue {
public:
    explicit TOutputQueue(std::size_t limitBytes = kOutputQueueBytes) : limit_(limitBytes) {}

    // Adds an entry (at most kOutputBlockBytes), then drops the oldest beyond the bound; the
    // newest always stays.
    void Add(std::string_view entry);
    // Moves the oldest block out into `block`; false when nothing waits. `lost` gets the lines
    // dropped since the last take: they were just before what this block holds.
    bool Take(TOutputBlock& block, std::uint64_t& lost);
    // Puts back what the writer could not write: it goes first again. When lines were dropped
    // meanwhile, they were newer than these, so these go too (the oldest always go first).
    void PutBack(TOutputBlock&& block);
    // A written block's room, kept for the next entries instead of a new allocation.
    void Recycle(TOutputBlock&& block);

    bool Empty() const { return bytes_ == 0; }
    std::size_t Bytes() const { return bytes_; }

private:
    void Drop();
    static std::uint64_t LinesIn(std::string_view entry);

    std::size_t limit_;
    std::deque<TOutputBlock> blocks_;
    std::vector<std::string> spare_;  // at most two, each of kOutputBlockBytes room
    std::size_t bytes_ = 0;
    std::uint64_t lost_ = 0;
};
