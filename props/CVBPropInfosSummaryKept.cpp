#include "CVBPropInfosSummary_p.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

// The child pass's fast paths. While children are grouped, their summed values are read once
// into rows of slots; once every open sum runs as money or a number and reads its children's
// rows, the children are added here from what their rows hold, in the same order and by the
// same rules (SummaryRules), until a child does not fit: it goes back to the rules' own loop.
// Where grouping knew the sets of a group's children, each sum takes each set's sum, made once
// for all the groups, where no order of adding can change the result.

namespace {

// The steps of a number on a grid of 2^-nGrid, when it is a whole number of them that an exact
// double holds.
constexpr double kStepsMax = 9007199254740992.0; // 2^53
std::optional<__int128> StepsOf(double number, int nGrid)
{
    if (!std::isfinite(number) || (number == 0 && std::signbit(number)))
        return std::nullopt;
    const double steps = std::ldexp(number, nGrid);
    if (steps != std::trunc(steps) || std::fabs(steps) > kStepsMax)
        return std::nullopt;
    return __int128(steps);
}

// The finest grid a number needs, or a large one for a number no grid holds.
int GridOf(double number)
{
    if (!std::isfinite(number) || number == 0)
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(number, &exponent);
    const qint64 mantissa = qint64(std::ldexp(std::fabs(fraction), 53));
    return std::max(0, 53 - std::countr_zero(quint64(mantissa)) - exponent);
}
constexpr int kGridMax = 40;

__int128 Magnitude(__int128 n)
{
    return n < 0 ? -n : n;
}

} // namespace

// The open sums while the fast paths add to them: in locals, back to their columns at the end.
struct CVBPropInfos::ChildPass::KeptRows
{
    using Slot = ChildSums::Slot;
    using Gives = ChildSums::Gives;
    struct Kept
    {
        OpenSum *open;
        size_t slot; // in a row
        quint8 ready;
        VBCurrency money;
        double number;
        bool isChanged;
        bool IsMoney() const { return ready == Slot::MoneyReady; }
    };

    explicit KeptRows(ChildPass &rPass);
    ~KeptRows();
    KeptRows(const KeptRows &) = delete;
    KeptRows &operator=(const KeptRows &) = delete;

    // Adds the rows from k on by their sets, or leaves them all to SumRows.
    bool SumBySets(size_t k);
    // Adds the rows from k on one by one; gives the first the rules must add.
    size_t SumRows(size_t k);
    size_t SumRowsFrom(size_t k, const Kept *&rAt);

private:
    // What a row gives a kept sum, its facts read into its slot as SumRows reads them.
    Gives GivesOf(qint32 nRow, const Kept &c, qint64 &rUnits, double &rNumber);
    // The sums of one kept column over each set of the children grouped, made once.
    const ChildSums::SetTotals &TotalsOf(const ChildSums::GroupSets &rSets, const Kept &c);
    bool IsMissing(const Slot &s) const
    {
        return (s.known & Slot::Fetched) && (s.facts & Slot::IsMissing);
    }
    // What a value the child does not have adds: it reads as Empty, added by the rules.
    void AddMissing(Kept &c) const;

    ChildPass &m_pass;
    ChildSums &m_sums;
    std::vector<Kept> m_kept;
    // A value the child does not have reads as Empty and reports its key missing: while no one
    // hears the reports, they are counted together.
    bool m_isMissingCounted;
    const VBVariant m_empty;
    bool m_isEmptyNumeric;
    bool m_isEmptyMoneyAdded;
    VBCurrency m_emptyMoney;
    double m_emptyNumber;
    quint64 m_unheard = 0;
    // The stored values of the slots not ready, by kept column.
    std::vector<const VBVariant *> m_fetched;
    Slot *m_first;
    size_t m_stride;
};

CVBPropInfos::ChildPass::KeptRows::KeptRows(ChildPass &rPass)
    : m_pass(rPass)
    , m_sums(*rPass.sums)
    , m_isMissingCounted(m_sums.set->LayoutVersion() == m_sums.layoutVersion &&
                         !m_sums.set->VBObj()->IsHeard())
    , m_isEmptyNumeric(m_empty.IsNumeric())
    , m_isEmptyMoneyAdded(SummaryRules::IsAddedToMoney(m_empty, [&] { return m_isEmptyNumeric; }))
    , m_emptyMoney(m_isEmptyMoneyAdded ? m_empty.ToCurrency() : VBCurrency())
    , m_emptyNumber(m_isEmptyNumeric ? m_empty.ToDouble() : 0)
    , m_first(m_sums.Rows())
    , m_stride(m_sums.slotsPerRow)
{
    m_kept.reserve(rPass.open.size());
    for (OpenSum *o : rPass.open) {
        const bool isMoney = o->acc == OpenSum::Acc::Money;
        m_kept.push_back({o, size_t(o->slot), isMoney ? Slot::MoneyReady : Slot::NumberReady,
                          o->money, o->number, o->isChanged});
    }
    m_fetched.resize(m_kept.size());
}

CVBPropInfos::ChildPass::KeptRows::~KeptRows()
{
    for (const Kept &c : m_kept) {
        c.open->money = c.money;
        c.open->number = c.number;
        c.open->isChanged = c.isChanged;
    }
    CountUnheardFailures(m_unheard);
}

void CVBPropInfos::ChildPass::KeptRows::AddMissing(Kept &c) const
{
    if (c.IsMoney() ? !m_isEmptyMoneyAdded : !m_isEmptyNumeric)
        return;
    if (c.IsMoney())
        SummaryRules::Add(c.money, m_emptyMoney);
    else
        SummaryRules::Add(c.number, m_emptyNumber);
    c.isChanged = true;
}

CVBPropInfos::ChildSums::Gives CVBPropInfos::ChildPass::KeptRows::GivesOf(qint32 nRow,
                                                                          const Kept &c,
                                                                          qint64 &rUnits,
                                                                          double &rNumber)
{
    Slot &s = m_first[size_t(nRow) * m_stride + c.slot];
    if (!(s.known & c.ready) && !IsMissing(s)) {
        if ((s.known & Slot::Fetched) && !(s.facts & Slot::IsStored))
            return Gives::Unfit;
        const CVBProps &child = *m_sums.childOfRow[size_t(nRow)];
        const int column = c.open->childColumn;
        const VBVariant *stored = child.StoredValueOfColumn(column);
        s.known |= Slot::Fetched;
        if (!stored) {
            if (child.IsValueOfColumnMissing(column))
                s.facts |= Slot::IsMissing;
            return IsMissing(s) ? Gives::Missing : Gives::Unfit;
        }
        s.facts |= Slot::IsStored;
        m_pass.adding = c.open->column;
        s.Ready(*stored, c.ready);
    }
    if (!(s.facts & Slot::IsStored))
        return Gives::Missing;
    if (c.IsMoney()) {
        if (!(s.facts & Slot::IsMoneyAdded))
            return Gives::Nothing;
        rUnits = s.Money().Units();
        return Gives::Adds;
    }
    if (!(s.facts & Slot::IsNumeric))
        return Gives::Nothing;
    rNumber = s.Number();
    return Gives::Adds;
}

const CVBPropInfos::ChildSums::SetTotals &
CVBPropInfos::ChildPass::KeptRows::TotalsOf(const ChildSums::GroupSets &rSets, const Kept &c)
{
    const auto key = std::make_tuple(rSets.setOf.get(), c.slot, c.ready);
    const auto known = m_sums.setTotals.find(key);
    if (known != m_sums.setTotals.end())
        return known->second;
    ChildSums::SetTotals &t = m_sums.setTotals[key];
    t.bySet.resize(rSets.setCount);
    const std::vector<quint32> &setOf = *rSets.setOf;
    std::vector<double> numbers(c.IsMoney() ? 0 : setOf.size());
    std::vector<Gives> given(setOf.size());
    for (size_t row = 0; row < setOf.size(); ++row) {
        ChildSums::SetTotal &total = t.bySet[setOf[row]];
        ++total.rows;
        qint64 units = 0;
        double number = 0;
        given[row] = GivesOf(qint32(row), c, units, number);
        if (given[row] == Gives::Unfit) {
            ++total.unfit;
        } else if (given[row] == Gives::Missing) {
            ++total.missing;
        } else if (given[row] == Gives::Adds && c.IsMoney()) {
            ++total.adds;
            total.sum += units;
            total.magnitude += Magnitude(units);
        } else if (given[row] == Gives::Adds) {
            numbers[row] = number;
            if (const int grid = GridOf(number); grid <= kGridMax)
                t.grid = std::max(t.grid, grid);
        }
    }
    for (size_t row = 0; row < numbers.size(); ++row) {
        if (given[row] != Gives::Adds)
            continue;
        ChildSums::SetTotal &total = t.bySet[setOf[row]];
        const std::optional<__int128> steps = StepsOf(numbers[row], t.grid);
        if (!steps) {
            ++total.unfit;
            continue;
        }
        ++total.adds;
        total.sum += *steps;
        total.magnitude += Magnitude(*steps);
    }
    return t;
}

// Each kept sum takes each set's sum, less the rows the rules took already. Money is a whole
// number of units, and a number a whole number of steps of its grid, so that no order of adding
// changes the sum while every partial sum stays in range; a set with any other row leaves the
// group to the rows one by one.
bool CVBPropInfos::ChildPass::KeptRows::SumBySets(size_t k)
{
    constexpr size_t kTakenMax = 64; // rows the rules took, taken back here
    const ChildSums::GroupSets *sets = m_sums.groupSets;
    const ChildList &children = m_pass.children;
    const std::vector<qint32> &rows = *m_pass.rows;
    if (!sets || !m_sums.isRowPerChild || k >= children.size() || k > kTakenMax)
        return false;
    struct Rest
    {
        __int128 sum = 0;
        __int128 magnitude = 0;
        qint64 missing = 0;
        qint64 adds = 0;
        int grid = 0;
    };
    std::vector<Rest> rest(m_kept.size());
    for (size_t i = 0; i < m_kept.size(); ++i) {
        const Kept &c = m_kept[i];
        const ChildSums::SetTotals &t = TotalsOf(*sets, c);
        Rest &r = rest[i];
        r.grid = t.grid;
        size_t count = 0;
        for (const quint32 set : sets->sets) {
            const ChildSums::SetTotal &total = t.bySet[set];
            if (total.unfit > 0)
                return false;
            count += total.rows;
            r.sum += total.sum;
            r.magnitude += total.magnitude;
            r.missing += total.missing;
            r.adds += total.adds;
        }
        if (count != children.size())
            return false;
        for (size_t j = 0; j < k; ++j) {
            qint64 units = 0;
            double number = 0;
            const Gives g = GivesOf(rows[j], c, units, number);
            if (g == Gives::Missing) {
                --r.missing;
            } else if (g == Gives::Adds) {
                const std::optional<__int128> steps =
                    c.IsMoney() ? std::optional<__int128>(units) : StepsOf(number, r.grid);
                if (!steps)
                    return false;
                --r.adds;
                r.sum -= *steps;
            } else if (g == Gives::Unfit) {
                return false;
            }
        }
        // Missing values add Empty: taken here only where Empty adds nothing.
        if (r.missing > 0 && (!m_isMissingCounted ||
                              (c.IsMoney() ? m_isEmptyMoneyAdded && m_emptyMoney.Units() != 0
                                           : m_isEmptyNumeric && (m_emptyNumber != 0 ||
                                                                  std::signbit(m_emptyNumber)))))
            return false;
        if (c.IsMoney()) {
            if (Magnitude(c.money.Units()) + r.magnitude >
                __int128(std::numeric_limits<qint64>::max()))
                return false;
        } else if (r.adds > 0 || (r.missing > 0 && m_isEmptyNumeric)) {
            const std::optional<__int128> held = StepsOf(c.number, r.grid);
            if (!held || Magnitude(*held) + r.magnitude > __int128(kStepsMax))
                return false;
        }
    }
    for (size_t i = 0; i < m_kept.size(); ++i) {
        Kept &c = m_kept[i];
        const Rest &r = rest[i];
        if (r.adds > 0) {
            if (c.IsMoney())
                SummaryRules::Add(c.money, VBCurrency::FromUnits(qint64(r.sum)));
            else
                SummaryRules::Add(c.number, std::ldexp(double(r.sum), -r.grid));
            c.isChanged = true;
        }
        if (r.missing > 0) {
            m_unheard += quint64(r.missing);
            AddMissing(c);
        }
    }
    return true;
}

size_t CVBPropInfos::ChildPass::KeptRows::SumRows(size_t k)
{
    // The sum being added to, told to the pass only when adding fails.
    const Kept *at = nullptr;
    try {
        return SumRowsFrom(k, at);
    } catch (...) {
        if (at)
            m_pass.adding = at->open->column;
        throw;
    }
}

size_t CVBPropInfos::ChildPass::KeptRows::SumRowsFrom(size_t k, const Kept *&rAt)
{
    const ChildList &children = m_pass.children;
    const std::vector<qint32> &rows = *m_pass.rows;
    for (; k < children.size(); ++k) {
        const qint32 row = rows[k];
        if (row < 0)
            return k;
        Slot *const cells = m_first + size_t(row) * m_stride;
        bool isReady = true;
        for (const Kept &c : m_kept) {
            const Slot &s = cells[c.slot];
            if (!(s.known & c.ready) && !(m_isMissingCounted && IsMissing(s))) {
                isReady = false;
                break;
            }
        }
        if (!isReady) {
            for (size_t i = 0; i < m_kept.size(); ++i) {
                Slot &s = cells[m_kept[i].slot];
                if ((s.known & m_kept[i].ready) || (m_isMissingCounted && IsMissing(s)))
                    continue;
                if ((s.known & Slot::Fetched) && !(s.facts & Slot::IsStored))
                    return k;
                const CVBProps &child = *children[k];
                const int column = m_kept[i].open->childColumn;
                m_fetched[i] = child.StoredValueOfColumn(column);
                s.known |= Slot::Fetched;
                if (!m_fetched[i]) {
                    if (child.IsValueOfColumnMissing(column))
                        s.facts |= Slot::IsMissing;
                    if (m_isMissingCounted && IsMissing(s))
                        continue;
                    return k;
                }
                s.facts |= Slot::IsStored;
            }
            for (size_t i = 0; i < m_kept.size(); ++i) {
                Slot &s = cells[m_kept[i].slot];
                if (!(s.known & m_kept[i].ready) && (s.facts & Slot::IsStored)) {
                    rAt = &m_kept[i];
                    s.Ready(*m_fetched[i], m_kept[i].ready);
                }
            }
        }
        // What the row gives each sum: added by the rules.
        for (Kept &c : m_kept) {
            const Slot &s = cells[c.slot];
            if (!(s.facts & Slot::IsStored)) {
                ++m_unheard;
                AddMissing(c);
                continue;
            }
            if (c.IsMoney()) {
                if (s.facts & Slot::IsMoneyAdded) {
                    SummaryRules::Add(c.money, s.Money(), [&] { rAt = &c; });
                    c.isChanged = true;
                }
            } else if (s.facts & Slot::IsNumeric) {
                SummaryRules::Add(c.number, s.Number());
                c.isChanged = true;
            }
        }
    }
    return k;
}

size_t CVBPropInfos::ChildPass::SumKeptRows(size_t k)
{
    KeptRows kept(*this);
    if (kept.SumBySets(k))
        return children.size();
    return kept.SumRows(k);
}
