#pragma once
#include <QString>
#include <QStringList>

// The window's own words: captions, menu items, label prefixes, greeting.
// The engine's messages live in core/messages.h.
namespace qm::ui::text {

inline const QString appTitle = QStringLiteral("Quillmore");

// Blanks around the tab captions widen the tab buttons.
inline const QString tabLaunch = QString(14, u' ') + QStringLiteral("Tree Launcher") + QString(12, u' ');
inline const QString tabReport = QString(20, u' ') + QStringLiteral("Report") + QString(19, u' ');
inline const QString tabEditor = QString(18, u' ') + QStringLiteral("Editor") + QString(18, u' ');
inline const QString tabDemo = QString(18, u' ') + QStringLiteral("Demo") + QString(24, u' ');

// The status text while the Editor writes its file.
inline const QString savingLibrary = QStringLiteral("Saving Library...");
inline const QString progressHint = QStringLiteral("Progress...");
inline const QString openDialogTitle = QStringLiteral("Open Library");
inline const QString libraryFilter = QStringLiteral("Graph Library (*.drg)");
// The slots' open dialog offers the other formats besides, read through the
// formats' readers.
inline const QString otherLibraryFilters = QStringLiteral(
    "graph6 (*.g6);;sparse6 (*.s6);;Edge List (*.txt *.el);;All Graph Files (*.drg *.g6 *.s6 *.txt *.el)");
inline const QString libraryExtension = QStringLiteral("drg");
inline const QString reportFilter = QStringLiteral("Report (*.rep)");
inline const QString reportExtension = QStringLiteral("rep");
inline const QString dataFolder = QStringLiteral("data");

// A slot picture's context menu, and what it asks and shows.
inline const QString menuSavePicture = QStringLiteral("Save Picture...");
inline const QString savePictureTitle = QStringLiteral("Save Picture");
inline const QString svgFilter = QStringLiteral("SVG Picture (*.svg)");
inline const QString pngFilter = QStringLiteral("PNG Image (*.png)");
inline const QString pdfFilter = QStringLiteral("PDF Document (*.pdf)");
inline const QString tikzFilter = QStringLiteral("TikZ Picture for LaTeX (*.tex)");
inline const QString svgExtension = QStringLiteral("svg");
inline const QString pngExtension = QStringLiteral("png");
inline const QString pdfExtension = QStringLiteral("pdf");
inline const QString tikzExtension = QStringLiteral("tex");
inline const QString savingPicture = QStringLiteral("Saving Picture...");
inline const QString menuTidyLayout = QStringLiteral("Tidy Layout");
inline const QString menuZoomIn = QStringLiteral("Zoom In");
inline const QString menuZoomOut = QStringLiteral("Zoom Out");
inline const QString menuActualSize = QStringLiteral("Actual Size");
inline const QString layingOut = QStringLiteral("Laying out the Tree...");
// The picture's own dialog of Save Picture, after the file is named.
inline const QString pictureStyleTitle = QStringLiteral("Picture Style");
inline const QString lookLabel = QStringLiteral("&Look:");
inline const QString lookPaper = QStringLiteral("For a paper");
inline const QString lookWindow = QStringLiteral("As in the window");
inline const QString labelsLabel = QStringLiteral("&Numbers:");
inline const QString labelsAutomatic = QStringLiteral("As the look has them");
inline const QString labelsNone = QStringLiteral("None");
inline const QString labelsBeside = QStringLiteral("Beside the circles");
inline const QString labelsInside = QStringLiteral("Inside the circles");
inline const QString scaleLabel = QStringLiteral("&Scale:");
inline const QString fontSizeLabel = QStringLiteral("&Font size:");
inline const QString lineWidthLabel = QStringLiteral("Line &width:");
inline const QString nodeSizeLabel = QStringLiteral("&Circle size:");
inline const QString colourLabel = QStringLiteral("C&olour:");
inline const QString imageColourLabel = QStringLiteral("&Image colour:");
inline const QString standaloneLabel = QStringLiteral("A whole LaTeX &document");
inline const QString automaticSize = QStringLiteral("Automatic");
inline const QString pixelSuffix = QStringLiteral(" px");
inline const QString colourHint = QStringLiteral("#rrggbb or a name; empty: as the look has it");
inline QString badColour(const QString& text)
{
    return QStringLiteral("\"%1\" is no colour: give one as #rrggbb or a name such as black or navy.").arg(text);
}
// "Show in Picture" in the context menu of a substitution line of the
// Report tab.
inline const QString menuShowInPicture = QStringLiteral("Show in Picture");
inline QString noTargetShown(const QString& graph, const QString& library)
{
    return QStringLiteral("The target of this substitution, %1 of %2, is not shown in either slot. Choose it to "
                          "see the substitution in its picture.")
        .arg(graph, library);
}
inline const QString noSectionHead =
    QStringLiteral("This substitution stands in no section with a head that names its graphs.");
inline QString notASubstitution(const QString& graph)
{
    return QStringLiteral("This line is no substitution into %1 as the slot shows it.").arg(graph);
}

inline const QString group1 = QStringLiteral("Library1");
inline const QString group2 = QStringLiteral("Library2");
inline const QString pathLabel = QStringLiteral("Path:");
inline const QString noLibrary = QStringLiteral("None...");
inline const QString noLibraryAtStart2 = QStringLiteral("None ...");
inline const QString numberLabel = QStringLiteral("Number of graphs: 0");
inline const QString chosenLabel = QStringLiteral("Chosen graph: None...");
inline const QString sizeLabel = QStringLiteral("Size of the graph: 0");
inline const QString typeLabel = QStringLiteral("Type: Not Defined...");
inline const QString nameColumn = QStringLiteral("Name");
inline const QString sizeColumn = QStringLiteral("Size");
inline const QString clearButton = QStringLiteral("Clear");
inline const QString chooseButton = QStringLiteral("Choose");

// How many characters of a value label's caption are its fixed prefix.
inline constexpr int numberPrefix = 18;
inline constexpr int sizePrefix = 19;
inline constexpr int chosenPrefix = 14;
inline constexpr int reportPathPrefix = 13;
inline constexpr int libraryPathPrefix = 14;

inline const QString reportPathLabel = QStringLiteral("Report Path: ");
inline const QString libraryPathLabel = QStringLiteral("Library Path: None...");

inline const QString menuFile = QStringLiteral("&File");
inline const QString menuOpen = QStringLiteral("&Open  ");
inline const QString menuOpenLibrary = QStringLiteral("&Library...");
inline const QString menuOpenReport = QStringLiteral("&Report...");
inline const QString menuOpenDemo = QStringLiteral("&Demo File...");
inline const QString menuNew = QStringLiteral("&New Library");
inline const QString menuSave = QStringLiteral("Save Library ...");
inline const QString menuEdit = QStringLiteral("&Edit Library...");
inline const QString menuExit = QStringLiteral("&Exit");
inline const QString menuTools = QStringLiteral("&Tools");
inline const QString menuRunCompare = QStringLiteral("&Run Compare");
inline const QString menuG1G2 = QStringLiteral("G&1<G2");
inline const QString menuG2G1 = QStringLiteral("G1>G&2");
// Shown only while a comparison runs.
inline const QString menuStop = QStringLiteral("&Stop");
inline const QString stopButton = QStringLiteral("Stop");
inline const QString menuHelp = QStringLiteral("&Help");
inline const QString menuAbout = QStringLiteral("&About");

// The Report tab while a run writes the report it showed.
inline const QString runWritingReport =
    QStringLiteral("A comparison run is writing this report. It is shown here again once the run has ended.");
// The find bar's notes.
inline const QString findNothing = QStringLiteral("Not found");
inline const QString findStopped = QStringLiteral("Stopped");
inline const QString findFromTop = QStringLiteral("Found from the top");
inline const QString findFromBottom = QStringLiteral("Found from the bottom");

// A text file that could not be read or written: the file's native path and
// the system's reason.
QString cannotOpen(const QString& path, const QString& reason);
QString cannotCreate(const QString& path, const QString& reason);
// The Editor holds edits to the file at `path` (empty: no file yet) that
// would be lost.
QString unsavedEdits(const QString& path);
// A run whose report could not be opened or written to the end.
QString reportNotWritten(const QString& path, int errorNumber);

// A selection of `bytes` too big to be copied at once, of at most `limit`.
QString copyTooBig(qint64 bytes, qint64 limit);

// The window's command line: where to read about it, the files beyond two
// libraries and one report, and no display to open the window on.
inline const QString tryHelp = QStringLiteral("Try 'quillmore --help'.");
QString notOpenedAtStart(const QStringList& files);
inline const QString noDisplay = QStringLiteral(
    "No display to open the window on: DISPLAY and WAYLAND_DISPLAY name none that answers. "
    "The batch command quillmore-cli needs none.");

// The Report tab's text before the first report is shown.
QString greeting();

} // namespace qm::ui::text
