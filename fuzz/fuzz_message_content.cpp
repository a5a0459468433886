// A chat message's content as a peer may send it, of any kind and length:
// normalising the record a second time changes nothing, its display text
// and row height are made, the rewriters run over it (the attributed text
// keeps runs that cover it without gaps), and its row cell is laid out and
// painted. Long texts must not take long (the fuzzer's time-out).
#include "FuzzInput.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/chat/UIMessageTableViewCells.h"
#include "im/store/IMMessageModel.h"
#include "toolkit/base/Utils.h"
#include "toolkit/richtext/FaceLabel.h"
#include "toolkit/richtext/NSMutableAttributedStringRichText.h"
#include "toolkit/richtext/RichTextProcessors.h"
#include "toolkit/richtext/VKRichTextView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's application object cannot go at static
    // destruction (its thread data then reaches OpenGL state already gone).
    static QApplication* application = new QApplication(*argc, *argv);
    Q_UNUSED(application);
    return 0;
}

namespace {

const int kMessageKinds[] = {0, 1, 2, 3, 4, 5, 254, 255, 9};

// Runs in order, each non-empty, covering the text exactly.
void expectWholeRuns(const NSAttributedString& string)
{
    int at = 0;
    for (const NSAttributedString::Run& run : string.runs()) {
        if (run.range.location != at || run.range.length <= 0)
            std::abort();
        at = run.range.end();
    }
    if (at != string.length())
        std::abort();
}

template <class Cell>
void layOutAndPaint(const std::shared_ptr<IMMessageModel>& model)
{
    auto cell = std::make_unique<Cell>(UITableViewCell::CellStyle::Default, QStringLiteral("fuzz"));
    cell->setFrame(QRectF(0, 0, 320, model->calcHeight()));
    cell->prepare();
    cell->setModel(model);
    cell->layoutSubviews();
    cell->grab();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int mtype = kMessageKinds[data[0] % std::size(kMessageKinds)];
    const int side = data[1] % 3;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const QVariantMap fields{{"uid", side == 2 ? "7" : "1024"},
                             {"ftype", side == 1 ? "1" : "0"},
                             {"mtype", QString::number(mtype)},
                             {"msg", text},
                             {"sendtime", "1700000000"}};
    auto model = BaseModel::withContent<IMMessageModel>(fields);
    model->parseMsg();
    const QVariant msg = model->msg();
    const QVariant sysMessage = model->sysMessage();
    model->parseMsg();
    if (model->msg() != msg || model->sysMessage() != sysMessage)
        std::abort();
    UIMessageDialogViewController::toMsg(model);
    model->getShowMsg();
    model->calcHeight();

    Utils::processMessageContent(text);
    FaceLabel::parseContent(text);
    NSMutableAttributedString rewritten(text);
    const QList<VKRichTextRunPtr> runs =
        VKRichTextView::createTextRunsWithAttString(rewritten, VKRichTextView::kDefaultRunTypeList, Qt::white);
    expectWholeRuns(rewritten);
    // A run's own range is where it was applied: a later rewriter may shorten
    // the text before it, so only the text's pieces place runs (as the label
    // draws them). Every run a piece carries is one of those just made.
    const QString runKey = QString::fromLatin1(kVKRichTextRunSelfAttributedName);
    QSet<const VKRichTextRun*> made;
    for (const VKRichTextRunPtr& run : runs)
        made.insert(run.get());
    for (const NSAttributedString::Run& piece : rewritten.runs()) {
        const auto run = piece.attributes.value(runKey).value<VKRichTextRunPtr>();
        if (run && !made.contains(run.get()))
            std::abort();
    }
    NSMutableAttributedString processed(text);
    NSMutableAttributedStringRichText::processors(
        processed, {std::make_shared<URLProcessor>(), std::make_shared<AtProcessor>(),
                    std::make_shared<TopicProcessor>(), std::make_shared<TextProcessor>(),
                    std::make_shared<FaceProcessor>()});
    expectWholeRuns(processed);

    switch (model->kind()) {
    case IMMessageModel::System:
    case IMMessageModel::Withdrawn:
        layOutAndPaint<UIMessageTableViewCellSystem>(model);
        break;
    case IMMessageModel::File:
        layOutAndPaint<UIMessageTableViewCellLeftFile>(model);
        break;
    case IMMessageModel::Position:
        layOutAndPaint<UIMessageTableViewCellRightLocation>(model);
        break;
    case IMMessageModel::Picture:
    case IMMessageModel::Voice:
    case IMMessageModel::Video:
        break;   // their content is a picture or a sound, fetched elsewhere
    default:
        if (side == 2)
            layOutAndPaint<UIMessageTableViewCellRightText>(model);
        else if (side == 1)
            layOutAndPaint<UIMessageTableViewCellGroupLeftText>(model);
        else
            layOutAndPaint<UIMessageTableViewCellLeftText>(model);
        break;
    }
    return 0;
}
