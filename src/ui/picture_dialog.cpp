#include "picture_dialog.h"

#include "window_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLabel>
#include <QVBoxLayout>

namespace qm::ui {

namespace {

using picture::LabelPlace;
using picture::PictureLook;

// A size's box: its least value stands for "as the look has it".
QDoubleSpinBox* sizeBox(const QString& name, std::optional<double> value, double most, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(2);
    box->setRange(0, most);
    box->setSingleStep(0.5);
    box->setSpecialValueText(text::automaticSize);
    box->setSuffix(text::pixelSuffix);
    box->setValue(value.value_or(0));
    return box;
}

std::optional<double> sizeOf(const QDoubleSpinBox* box)
{
    return box->value() == box->minimum() ? std::nullopt : std::optional<double>(box->value());
}

QLineEdit* colourField(const QString& name, std::optional<picture::Colour> colour, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(text::colourHint);
    if (colour)
        field->setText(QString::fromStdString(picture::colourText(*colour)));
    return field;
}

// Empty: nothing set; a colour; or no colour at all.
std::optional<std::optional<picture::Colour>> colourOf(const QLineEdit* field)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return std::optional<picture::Colour>();
    const auto colour = picture::parseColour(text.toStdString());
    if (!colour)
        return std::nullopt;
    return colour;
}

} // namespace

PictureDialog::PictureDialog(const picture::PictureSettings& settings, bool standalone, bool tikz, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dgPicture"));
    setWindowTitle(text::pictureStyleTitle);
    auto* form = new QFormLayout;

    cbLook = new QComboBox(this);
    cbLook->setObjectName(QStringLiteral("cbLook"));
    cbLook->addItem(text::lookPaper, static_cast<int>(PictureLook::Paper));
    cbLook->addItem(text::lookWindow, static_cast<int>(PictureLook::Window));
    cbLook->setCurrentIndex(settings.look == PictureLook::Paper ? 0 : 1);
    form->addRow(text::lookLabel, cbLook);

    cbLabels = new QComboBox(this);
    cbLabels->setObjectName(QStringLiteral("cbLabels"));
    cbLabels->addItem(text::labelsAutomatic, -1);
    cbLabels->addItem(text::labelsNone, static_cast<int>(LabelPlace::None));
    cbLabels->addItem(text::labelsBeside, static_cast<int>(LabelPlace::Beside));
    cbLabels->addItem(text::labelsInside, static_cast<int>(LabelPlace::Inside));
    cbLabels->setCurrentIndex(settings.labels ? cbLabels->findData(static_cast<int>(*settings.labels)) : 0);
    form->addRow(text::labelsLabel, cbLabels);

    sbScale = new QDoubleSpinBox(this);
    sbScale->setObjectName(QStringLiteral("sbScale"));
    sbScale->setDecimals(2);
    sbScale->setRange(0.01, 100);
    sbScale->setSingleStep(0.25);
    sbScale->setValue(settings.scale);
    form->addRow(text::scaleLabel, sbScale);

    sbFontSize = sizeBox(QStringLiteral("sbFontSize"), settings.fontSize, 1000, this);
    form->addRow(text::fontSizeLabel, sbFontSize);
    sbLineWidth = sizeBox(QStringLiteral("sbLineWidth"), settings.lineWidth, 100, this);
    form->addRow(text::lineWidthLabel, sbLineWidth);
    sbNodeSize = sizeBox(QStringLiteral("sbNodeSize"), settings.nodeSize, 1000, this);
    form->addRow(text::nodeSizeLabel, sbNodeSize);
    leColour = colourField(QStringLiteral("leColour"), settings.colour, this);
    form->addRow(text::colourLabel, leColour);
    leImageColour = colourField(QStringLiteral("leImageColour"), settings.imageColour, this);
    form->addRow(text::imageColourLabel, leImageColour);

    chStandalone = new QCheckBox(text::standaloneLabel, this);
    chStandalone->setObjectName(QStringLiteral("chStandalone"));
    chStandalone->setChecked(standalone);
    chStandalone->setEnabled(tikz);
    form->addRow(QString(), chStandalone);

    lbProblem = new QLabel(this);
    lbProblem->setObjectName(QStringLiteral("lbProblem"));
    lbProblem->setWordWrap(true);
    lbProblem->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PictureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PictureDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lbProblem);
    layout->addWidget(buttons);
}

std::optional<picture::PictureSettings> PictureDialog::settings() const
{
    picture::PictureSettings settings;
    settings.look = static_cast<PictureLook>(cbLook->currentData().toInt());
    if (const int labels = cbLabels->currentData().toInt(); labels >= 0)
        settings.labels = static_cast<LabelPlace>(labels);
    settings.scale = sbScale->value();
    settings.fontSize = sizeOf(sbFontSize);
    settings.lineWidth = sizeOf(sbLineWidth);
    settings.nodeSize = sizeOf(sbNodeSize);
    const auto colour = colourOf(leColour);
    const auto imageColour = colourOf(leImageColour);
    if (!colour || !imageColour)
        return std::nullopt;
    settings.colour = *colour;
    settings.imageColour = *imageColour;
    return settings;
}

bool PictureDialog::standalone() const { return chStandalone->isEnabled() && chStandalone->isChecked(); }

void PictureDialog::accept()
{
    for (QLineEdit* field : {leColour, leImageColour})
        if (!colourOf(field)) {
            lbProblem->setText(text::badColour(field->text()));
            lbProblem->show();
            field->setFocus();
            field->selectAll();
            return;
        }
    QDialog::accept();
}

} // namespace qm::ui
