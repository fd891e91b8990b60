#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "platform/imaging/vImageInstructionSet.h"

// Failures name the sets.
inline void PrintTo(vImageInstructionSet set, std::ostream* os) { *os << vImageInstructionSetName(set); }

// The instruction sets a kernel's tables run under, narrowest first: the portable loops, which every
// build has, and those of the kernel's vector sets that this processor runs.
inline std::vector<vImageInstructionSet> InstructionSetsToTest(std::initializer_list<vImageInstructionSet> vectorSets) {
    std::vector<vImageInstructionSet> sets{vImageInstructionSet::portable};
    for (const vImageInstructionSet set : vectorSets) {
        if (set <= vImageProcessorInstructionSet()) sets.push_back(set);
    }
    return sets;
}

// Tells which loops the kernels chose from the time it was made.
class ChosenLoops {
public:
    ChosenLoops() {
        for (const vImageInstructionSet set : kEverySet) before_.push_back(vImageLoopsChosen(set));
    }

    // The sets whose loops were chosen at least once since then, narrowest first.
    std::vector<vImageInstructionSet> sets() const {
        std::vector<vImageInstructionSet> chosen;
        for (size_t i = 0; i < kEverySet.size(); ++i) {
            if (vImageLoopsChosen(kEverySet[i]) > before_[i]) chosen.push_back(kEverySet[i]);
        }
        return chosen;
    }

private:
    static constexpr std::array kEverySet = {vImageInstructionSet::portable, vImageInstructionSet::sse2,
                                             vImageInstructionSet::avx2};
    std::vector<uint64_t> before_;
};
