// Writing a dialog's values back into a component, noting whether any of
// them changed (an OK that changes nothing records no undo step).
#pragma once

#include "model/dwWebComponent.h"

#include <QString>

// Sets attributes and notes whether a text changed (missing reads as '').
class AttrWriter {
public:
    explicit AttrWriter(TXMLWebComponent& c) : m_c(c) {}
    void set(const QString& name, const QString& value) {
        if (m_c.GetAttr(name) != value)
            m_changed = true;
        m_c.SetAttr(name, value);
    }
    bool changed() const { return m_changed; }

private:
    TXMLWebComponent& m_c;
    bool m_changed = false;
};
