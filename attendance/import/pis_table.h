#pragma once

#include <QtGlobal>

#include <vector>

namespace PunchImport {

// Employees by PIS number, for the look-up every punch line makes. One array of numbers and
// employees kept at most half full, searched from the number's own place onwards: a line mostly
// finds its employee at the first place it looks, where a QHash goes through two arrays.
class PisTable {
public:
    // The employee of `pis`; -1 none. No employee has the number 0 (a PIS of zeros).
    int find(qint64 pis) const
    {
        if (m_slots.empty() || pis == 0)
            return -1;
        for (size_t i = place(pis);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &s = m_slots[i];
            if (s.pis == pis || s.pis == 0)
                return s.employee;
        }
    }
    // The first employee of a punch's PIS, by its keys (PunchFile::Columns). A clock file's PIS is
    // its 12-digit field; a line of another file may hold it in 11 columns or 12.
    int findPunch(qint64 pisKey11, qint64 pisKey12, bool clockFile) const
    {
        const int found = find(clockFile ? pisKey12 : pisKey11);
        if (!clockFile && found < 0 && pisKey12 != pisKey11)
            return find(pisKey12);
        return found;
    }
    // Gives `pis` to `employee` unless it has one already; false then, or for the number 0.
    bool insert(qint64 pis, int employee)
    {
        if (pis == 0)
            return false;
        if (2 * (m_used + 1) > m_slots.size())
            grow();
        Slot *s = &m_slots[place(pis)];
        while (s->pis != 0 && s->pis != pis)
            s = s + 1 == m_slots.data() + m_slots.size() ? m_slots.data() : s + 1;
        if (s->pis == pis)
            return false;
        *s = Slot{pis, employee};
        ++m_used;
        return true;
    }

private:
    struct Slot {
        qint64 pis = 0; // 0: free
        int employee = -1;
    };
    // Multiplying by 2^64 over the golden ratio spreads numbers that differ in their last digits
    // over the whole table; its top bits are the place.
    size_t place(qint64 pis) const { return size_t((quint64(pis) * 0x9e3779b97f4a7c15ULL) >> m_shift); }
    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 8 : m_slots.size() * 2);
        old.swap(m_slots);
        m_shift = 64;
        for (size_t n = m_slots.size(); n > 1; n /= 2)
            --m_shift;
        m_used = 0;
        for (const Slot &s : old)
            if (s.pis != 0)
                insert(s.pis, s.employee);
    }

    std::vector<Slot> m_slots; // a power of two of them
    int m_shift = 64;          // 64 minus the bits of a place
    size_t m_used = 0;
};

} // namespace PunchImport
