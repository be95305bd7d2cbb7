#include "CQuillTabButton.h"

namespace quillLib {

namespace {
constexpr int kGroupSize = 256;

QString& groupNameRef() {
    static QString name = QStringLiteral("quillTabButton_%1").arg(1U);
    return name;
}
} // namespace

QString CQuillTabButton::groupName() {
    return groupNameRef();
}
void CQuillTabButton::setGroupName(const QString& name) {
    groupNameRef() = name;
}

CQuillTabButton::CQuillTabButton(QWidget* parent, int id) : CQuillImageButton(parent, id) {
    joinGroup();
}

CQuillTabButton::~CQuillTabButton() {
    m_cell = nullptr;
    if (m_memory.isAttached()) {
        m_memory.detach();
    }
}

bool CQuillTabButton::joinGroup() {
    m_memory.setKey(groupName());
    // Another process may create or drop the segment between the two calls; a few rounds settle it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_memory.create(kGroupSize)) {
            m_cell = static_cast<std::int32_t*>(m_memory.data());
            *m_cell = 0;
            return true;
        }
        if (m_memory.error() == QSharedMemory::AlreadyExists && m_memory.attach()) {
            m_cell = static_cast<std::int32_t*>(m_memory.data());
            return true;
        }
    }
    qWarning("CQuillTabButton: cannot join tab group %s: %s", qPrintable(groupName()),
             qPrintable(m_memory.errorString()));
    return false;
}

std::int32_t CQuillTabButton::selectedId() const {
    return m_cell != nullptr ? *m_cell : 0;
}

void CQuillTabButton::repaintSibling(std::int32_t id) const {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWidgetBase* skinned = CWidgetBase::of(child);
        if (child != this && skinned != nullptr && skinned->controlId() == id) {
            child->update();
            return;
        }
    }
}

void CQuillTabButton::select() {
    if (m_cell == nullptr) {
        return;
    }
    const std::int32_t previous = *m_cell;
    *m_cell = controlId();
    if (previous != 0 && previous != controlId()) {
        repaintSibling(previous);
    }
}

int CQuillTabButton::faceState() {
    int face = CQuillImageButton::faceState();
    if (face == Normal && (selectedId() == controlId() || hasFocus())) {
        face = Pressed;
    }
    if (face == Pressed) {
        select();
    }
    return face;
}

} // namespace quillLib
