#pragma once

// Frees the main data module for its lifetime and makes it again at the end, whatever happened:
// the year-wide commands run between the two hooks of their Hooks (releaseMainData,
// restoreMainData; either may be empty).
template <typename Hooks> class MainDataReleased
{
public:
    explicit MainDataReleased(const Hooks& hooks) : m_hooks(hooks)
    {
        if (m_hooks.releaseMainData)
            m_hooks.releaseMainData();
    }
    ~MainDataReleased()
    {
        if (m_hooks.restoreMainData)
            m_hooks.restoreMainData();
    }
    MainDataReleased(const MainDataReleased&) = delete;
    MainDataReleased& operator=(const MainDataReleased&) = delete;

private:
    const Hooks& m_hooks;
};
