#include "browser/PageScripts.h"

#include "browser/ZoomFactorText.h"

QString zoomScript(double scale) {
  return QStringLiteral("(function() {\n"
                        "    // Remove existing zoom\n"
                        "    document.documentElement.style.transform = \"\";\n"
                        "    document.documentElement.style.transformOrigin = \"\";\n"
                        "    document.documentElement.style.width = \"\";\n"
                        "    document.documentElement.style.height = \"\";\n"
                        "    \n"
                        "    // Apply new zoom\n"
                        "    const scale = ") +
         zoomFactorText(scale) +
         QStringLiteral(";\n"
                        "    document.documentElement.style.transformOrigin = \"0 0\";\n"
                        "    document.documentElement.style.transform = \"scale(\" + scale + \")\";\n"
                        "    document.documentElement.style.width = (100 / scale) + \"%\";\n"
                        "    document.documentElement.style.height = (100 / scale) + \"%\";\n"
                        "})();");
}

const QString pageCheckScript =
    QStringLiteral("(function() {\n"
                   "    const body = document.body;\n"
                   "    if (!body) return false;\n"
                   "    if (body.children.length === 0) return false;\n"
                   "    if (body.clientWidth < 300 || body.clientHeight < 300) return false;\n"
                   "    const visibleElements = Array.from(body.getElementsByTagName('*')).filter(el => {\n"
                   "        const style = window.getComputedStyle(el);\n"
                   "        return style.display !== 'none' && style.visibility !== 'hidden' && "
                   "parseFloat(style.opacity) > 0;\n"
                   "    });\n"
                   "    if (visibleElements.length === 0) return false;\n"
                   "    const textLength = body.innerText.trim().length;\n"
                   "    if (textLength === 0) return false;\n"
                   "    const scrollHeight = body.scrollHeight;\n"
                   "    if (scrollHeight < 300) return false;\n"
                   "    if (window.innerWidth < 300) return false;\n"
                   "    return true;\n"
                   "})();");
