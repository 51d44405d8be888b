// Saves the screen of the X display as a PNG once a window is up on it:
//   grab_screen OUT.png [SECONDS]
// It waits (at most SECONDS, 30 by default) until the screen is no longer one
// plain colour and has stayed the same for a second, so the picture shows the
// program drawn, not half painted. Used by scripts/screenshot.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>

static bool plain(const QImage& img)
{
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            if (img.pixel(x, y) != first)
                return false;
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: grab_screen OUT.png [SECONDS]\n");
        return 2;
    }
    const int seconds = argc == 3 ? std::atoi(argv[2]) : 30;
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "grab_screen: no screen\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    QImage last;
    qint64 sameSince = -1;
    QImage shot;
    for (;;) {
        shot = screen->grabWindow(0).toImage();
        const bool ready = !shot.isNull() && !plain(shot);
        if (ready && shot == last) {
            if (sameSince < 0)
                sameSince = clock.elapsed();
            if (clock.elapsed() - sameSince >= 1000)
                break;
        } else {
            sameSince = -1;
        }
        last = shot;
        if (clock.elapsed() > seconds * 1000LL) {
            std::fprintf(stderr, "grab_screen: the screen did not settle in %d s, saving it as it is\n", seconds);
            break;
        }
        QThread::msleep(250);
    }
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "grab_screen: cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
