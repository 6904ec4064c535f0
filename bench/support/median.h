#pragma once

#include <QList>

#include <algorithm>

namespace kavlo::bench {

// The middle of a series of timings (the upper one of an even count); 0 for none.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace kavlo::bench
