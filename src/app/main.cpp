#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName("orvel");
  QMainWindow window;
  window.setWindowTitle("Orvel");
  window.resize(1280, 800);
  window.show();
  return app.exec();
}
