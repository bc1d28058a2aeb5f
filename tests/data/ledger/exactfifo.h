#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// A first-in-first-out costing written independently of the ledger, in exact integers:
// quantities in tenths, prices in ten-thousandths. Used by a test and the ledger
// benchmark to check every stored cost of a stock-in/sale sequence that never runs short.
namespace ExactFifo {

struct Move
{
    bool in = true;
    std::int64_t quantityTenths = 0;
    std::int64_t priceE4 = 0;     // stock-ins only
};

// n stock-ins and n sales of one goods, interleaved (in, sale, in, sale, ...). Each sale
// sells what the stock-in two places later will bring, so stock stays between a few units
// and about twenty (a posting's work does not grow with the run), sales often span two
// batches and their averages end in exact halves.
inline std::vector<Move> interleaved(int n)
{
    const auto quantity = [](int i) { return std::int64_t(20 + 10 * (i % 5) + (i % 3)); };
    std::vector<Move> moves;
    moves.reserve(std::size_t(2 * n));
    for (int i = 0; i < n; ++i) {
        moves.push_back({true, quantity(i) + (i == 0 ? 100 : 0), 10000 + (i * 3779) % 90000});
        moves.push_back({false, quantity(i + 2), 0});
    }
    return moves;
}

// The cost of each sale in ten-thousandths: what it took, averaged by quantity, an exact
// half rounded away from zero.
inline std::vector<std::int64_t> saleCosts(const std::vector<Move> &moves)
{
    struct Batch { std::int64_t left; std::int64_t priceE4; };
    std::deque<Batch> batches;
    std::vector<std::int64_t> costs;
    for (const Move &m : moves) {
        if (m.in) {
            batches.push_back({m.quantityTenths, m.priceE4});
            continue;
        }
        __int128 value = 0;
        std::int64_t wanted = m.quantityTenths;
        while (wanted > 0 && !batches.empty()) {
            Batch &b = batches.front();
            const std::int64_t taken = b.left < wanted ? b.left : wanted;
            value += __int128(taken) * b.priceE4;
            b.left -= taken;
            wanted -= taken;
            if (b.left == 0)
                batches.pop_front();
        }
        const __int128 q = m.quantityTenths;
        costs.push_back(std::int64_t((2 * value + q) / (2 * q)));
    }
    return costs;
}

}
