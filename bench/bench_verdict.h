#pragma once
// What a benchmark reports (benchmarks only): each figure on one line beside its baseline of the
// same run and their ratio, with its goal and whether it was met; the program exits 0 when every
// goal was met, 1 when one was missed or a figure could not be taken.
//
//   benchVerdict().ratioAtMost("records: read + write", ms, "ms", "JSON parse + dump", base, 0.5);
//   benchVerdict().figureBelow("print: layout + raster", ms, "ms", "layout alone", layout, 10);
//   return benchVerdict().finish();
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class BenchVerdict {
public:
    // Met when figure / baseline <= limit.
    void ratioAtMost(const std::string& what, double figure, const char* unit, const std::string& baselineWhat, double baseline,
                     double limit)
    {
        const double ratio = baseline > 0 ? figure / baseline : 0;
        add(what, figure, unit, baselineWhat, baseline, "ratio <= " + number(limit) + "x", baseline > 0 && ratio <= limit);
    }
    // Met when figure <= limit (in the figure's unit).
    void figureAtMost(const std::string& what, double figure, const char* unit, const std::string& baselineWhat, double baseline,
                      double limit)
    {
        add(what, figure, unit, baselineWhat, baseline, "<= " + number(limit) + " " + unit, figure <= limit);
    }
    // Met when figure < limit (in the figure's unit).
    void figureBelow(const std::string& what, double figure, const char* unit, const std::string& baselineWhat, double baseline,
                     double limit)
    {
        add(what, figure, unit, baselineWhat, baseline, "< " + number(limit) + " " + unit, figure < limit);
    }
    // A figure that could not be taken counts as a miss.
    void failed(const std::string& what, const std::string& why)
    {
        m_lines.push_back(what + ": not measured: " + why);
        m_missed = true;
    }

    // Prints the lines (after the library's own table) and gives the exit status.
    int finish()
    {
        std::fflush(stdout);
        std::printf("\n");
        for (const std::string& l : m_lines)
            std::printf("%s\n", l.c_str());
        if (m_lines.empty()) {
            std::printf("no figure was taken\n");
            m_missed = true;
        }
        std::fflush(stdout);
        return m_missed ? 1 : 0;
    }

private:
    static std::string number(double v)
    {
        char b[32];
        std::snprintf(b, sizeof b, v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.3g", v);
        return b;
    }
    void add(const std::string& what, double figure, const char* unit, const std::string& baselineWhat, double baseline,
             const std::string& goal, bool met)
    {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2fx", baseline > 0 ? figure / baseline : 0.0);
        m_lines.push_back(what + ": " + number(figure) + " " + unit + " | baseline (" + baselineWhat + ") " + number(baseline) + " " + unit +
                          " | ratio " + ratio + " | goal " + goal + " | " + (met ? "met" : "MISSED"));
        m_missed = m_missed || !met;
    }

    std::vector<std::string> m_lines;
    bool m_missed = false;
};

// The one verdict of a benchmark program.
inline BenchVerdict& benchVerdict()
{
    static BenchVerdict v;
    return v;
}

// The median of a few timings.
inline double benchMedian(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
