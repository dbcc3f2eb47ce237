#pragma once
#include "picture/picture_settings.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace qm::ui {

// dgPicture, Save Picture's own dialog once the file is named: the look
// (cbLook: for a paper, as in the window), where the numbers stand
// (cbLabels), the scale (sbScale), the font size, line width and circle
// size (sbFontSize, sbLineWidth, sbNodeSize; "Automatic" at their least:
// the look's), the colours (leColour, leImageColour; empty: the look's),
// and for TikZ whether to write a whole document (chStandalone). OK is
// refused while a colour is not one, and lbProblem says why.
class PictureDialog : public QDialog {
    Q_OBJECT
public:
    PictureDialog(const picture::PictureSettings& settings, bool standalone, bool tikz, QWidget* parent = nullptr);

    // The settings as filled in (the layout is the caller's), or nothing
    // while a colour is not one.
    std::optional<picture::PictureSettings> settings() const;
    bool standalone() const;

    void accept() override;

private:
    QComboBox* cbLook;
    QComboBox* cbLabels;
    QDoubleSpinBox* sbScale;
    QDoubleSpinBox* sbFontSize;
    QDoubleSpinBox* sbLineWidth;
    QDoubleSpinBox* sbNodeSize;
    QLineEdit* leColour;
    QLineEdit* leImageColour;
    QCheckBox* chStandalone;
    QLabel* lbProblem;
};

} // namespace qm::ui
