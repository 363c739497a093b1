#include "IdiomaBrasil.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <optional>

namespace {

const char *const Variavel = "LC_ALL";
const QLocale::Language Lingua = QLocale::Portuguese;
const QLocale::Territory Pais = QLocale::Brazil;

bool preparado = false;
std::optional<QByteArray> original;   // the machine's LC_ALL (none when it was not set)

// Qt's own translation. Qt 6 names the kinds of the file dialog's entries ("Folder",
// "Drive") under QAbstractFileIconProvider, which the Portuguese file of Qt 6.4 does
// not translate yet; the file dialog's own entries of the same texts serve for them.
class TraducaoQt : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *contexto, const char *texto, const char *desambiguacao, int n) const override
    {
        QString t = QTranslator::translate(contexto, texto, desambiguacao, n);
        if (t.isEmpty() && contexto && qstrcmp(contexto, "QAbstractFileIconProvider") == 0)
            t = QTranslator::translate("QFileDialog", texto, nullptr, n);
        return t;
    }
};

} // namespace

void PreparaIdiomaBrasil()
{
    if (preparado)
        return;
    original = qEnvironmentVariableIsSet(Variavel) ? std::optional<QByteArray>(qgetenv(Variavel)) : std::nullopt;
    qputenv(Variavel, "pt_BR.UTF-8");
    preparado = true;
}

bool InstalaIdiomaBrasil(QCoreApplication &app)
{
    if (preparado) {
        // Qt has read it; the programs started from here and the C library keep the
        // machine's own settings
        if (original)
            qputenv(Variavel, *original);
        else
            qunsetenv(Variavel);
        std::setlocale(LC_ALL, "");
        preparado = false;
    }
    std::setlocale(LC_NUMERIC, "C");
    const QLocale brasil(Lingua, Pais);
    QLocale::setDefault(brasil);
    auto *traducao = new TraducaoQt(&app);
    if (!traducao->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    app.installTranslator(traducao);
    return true;
}
