#include "app/output/OutputQueue.h"
#include <algorithm>
#include <utility>

void TOutputBlock::Consume(std::size_t bytes)
{
    bytes = std::min(bytes, Waiting());
    Begin += bytes;
    while (bytes > 0 && !Lengths.empty()) {
        const std::size_t take = std::min(bytes, Lengths.front());
        Lengths.front() -= take;
        bytes -= take;
        if (Lengths.front() == 0) Lengths.pop_front();
    }
}

std::uint64_t TOutputQueue::LinesIn(std::string_view entry)
{
    // A stamped line holds one line end; the bytes of a read without stamps as many as they hold
    // (a part of a line goes on in the next read's, so it counts only there), but at least one.
    const auto ends = static_cast<std::uint64_t>(std::count(entry.begin(), entry.end(), '\n'));
    return std::max<std::uint64_t>(ends, 1);
}

void TOutputQueue::Add(std::string_view entry)
{
    if (blocks_.empty() || blocks_.back().Text.size() + entry.size() > kOutputBlockBytes) {
        TOutputBlock block;
        if (!spare_.empty()) {
            block.Text = std::move(spare_.back());
            spare_.pop_back();
            block.Text.clear();
        } else {
            block.Text.reserve(std::max(kOutputBlockBytes, entry.size()));
        }
        blocks_.push_back(std::move(block));
    }
    blocks_.back().Text.append(entry);
    blocks_.back().Lengths.push_back(entry.size());
    bytes_ += entry.size();
    Drop();
}

void TOutputQueue::Drop()
{
    // Bounded in bytes waiting and in blocks held, so the memory is bounded too, however long
    // the lines (a block closes early when the next line does not fit).
    const std::size_t maxBlocks = limit_ / kOutputBlockBytes + 1;
    while ((bytes_ > limit_ || blocks_.size() > maxBlocks) && !(blocks_.size() == 1 && blocks_.front().Lengths.size() <= 1)) {
        TOutputBlock& front = blocks_.front();
        const std::size_t length = front.Lengths.front();
        lost_ += LinesIn(std::string_view(front.Text).substr(front.Begin, length));
        front.Consume(length);
        bytes_ -= length;
        if (front.Lengths.empty()) {
            Recycle(std::move(front));
            blocks_.pop_front();
        }
    }
}

bool TOutputQueue::Take(TOutputBlock& block, std::uint64_t& lost)
{
    lost = std::exchange(lost_, 0);
    if (blocks_.empty()) return false;
    block = std::move(blocks_.front());
    blocks_.pop_front();
    bytes_ -= block.Waiting();
    return true;
}

void TOutputQueue::PutBack(TOutputBlock&& block)
{
    if (block.Waiting() == 0) return Recycle(std::move(block));
    if (lost_ > 0) {
        std::size_t at = block.Begin;
        for (const std::size_t length : block.Lengths) {
            lost_ += LinesIn(std::string_view(block.Text).substr(at, length));
            at += length;
        }
        return Recycle(std::move(block));
    }
    bytes_ += block.Waiting();
    blocks_.push_front(std::move(block));
    Drop();
}

void TOutputQueue::Recycle(TOutputBlock&& block)
{
    if (spare_.size() < 2 && block.Text.capacity() <= kOutputBlockBytes * 2) spare_.push_back(std::move(block.Text));
    block = TOutputBlock{};
}
