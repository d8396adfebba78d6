/*
 * Sets up the process for the browser engine before it starts. chromiumFlags merges the wanted
 * switches into any existing ones, and prepare writes the result back into the environment.
 * chooseDrawing opens a throwaway OpenGL context to read the renderer name. When that name is a
 * processor-only driver, it switches Qt Quick to software drawing.
 */
#include "WebEngineSetup.h"


#include <QCoreApplication>
#include <QList>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <algorithm>

#include <unistd.h>

namespace WebEngineSetup
{

QByteArray chromiumFlags(const QByteArray& existing, bool runningAsRoot, bool isolateSites)
{
    QList<QByteArray> wanted;
    if (runningAsRoot)
        wanted.append("--no-sandbox");
    // The program talks to no service of the engine's maker.
    wanted.append("--disable-background-networking");
    if (!isolateSites)
        wanted.append("--renderer-process-limit=" + QByteArray::number(SharedRendererProcesses));

    QByteArray flags = existing.trimmed();
    // An empty or blank value splits into one empty word, which matches no wanted switch.
    const QList<QByteArray> present = flags.simplified().split(' ');
    // A switch with a value counts as given when any present word starts with its name up to and
    // including "=". For example, wanted "--renderer-process-limit=2" with existing
    // "--renderer-process-limit=8" keeps 8 and adds nothing. A switch without "=" must match a
    // whole word exactly.
    auto given = [&present](const QByteArray& flag) {
        const qsizetype value = flag.indexOf('=');
        if (value < 0)
            return present.contains(flag);
        const QByteArray name = flag.left(value + 1);
        return std::any_of(present.begin(), present.end(),
                           [&name](const QByteArray& p) { return p.startsWith(name); });
    };
    for (const QByteArray& flag : wanted) {
        if (given(flag))
            continue;
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    }
    return flags;
}

void prepare(bool isolateSites)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0, isolateSites));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool isSoftwareRenderer(const QByteArray& rendererName)
{
    const QByteArray name = rendererName.trimmed().toLower();
    return name.isEmpty() || name.startsWith("llvmpipe") || name.startsWith("softpipe") ||
           name.contains("software rasterizer") || name.startsWith("swrast");
}

namespace
{

QByteArray openGLRendererName()
{
    // Any failure returns an empty name, which isSoftwareRenderer counts as software drawing. The
    // context and surface last only for this probe.
    QOpenGLContext context;
    if (!context.create())
        return QByteArray();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return QByteArray();
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray result(name ? name : "");
    context.doneCurrent();
    return result;
}

} // namespace

void chooseDrawing()
{
    // Either variable means the backend is already chosen, so no probe context is created.
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    if (isSoftwareRenderer(openGLRendererName()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace WebEngineSetup
