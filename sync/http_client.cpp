#include "sync/http_client.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <functional>

#include "platform/nested_loop.h"
#include "sync/url.h"

namespace venra::sync {

namespace {

std::string networkErrorText(QNetworkReply::NetworkError code, const QString& detail) {
  switch (code) {
    case QNetworkReply::ConnectionRefusedError:
      return "Verbindung abgelehnt.";
    case QNetworkReply::RemoteHostClosedError:
      return "Der Server hat die Verbindung beendet.";
    case QNetworkReply::HostNotFoundError:
      return "Der Rechner wurde nicht gefunden.";
    case QNetworkReply::TimeoutError:
    // run deals with the user's cancel and with oversized answers before it asks for a text, so
    // this code stands for Qt aborting a stalled transfer.
    case QNetworkReply::OperationCanceledError:
      return "Zeit\xC3\xBC"
             "berschreitung.";
    case QNetworkReply::SslHandshakeFailedError:
      return "Das Zertifikat des Servers ist nicht vertrauensw\xC3\xBCrdig (" +
             detail.toStdString() + ").";
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::UnknownNetworkError:
      return "Der Server gibt keine verst\xC3\xA4ndliche HTTP-Antwort.";
    default:
      return detail.toStdString();
  }
}

}  // namespace

HttpClient::HttpClient(QString user, QString password) {
  authorization_ = "Basic " + (user + ":" + password).toUtf8().toBase64();
  // run reads status, body and headers after the loop, so the replies must outlive their finished
  // signal; run releases them itself.
  manager_.setAutoDeleteReplies(false);
}

void HttpClient::cancel() {
  cancelled_ = true;
  for (auto& reply : running_) {
    if (reply) reply->abort();
  }
}

std::vector<HttpResponse> HttpClient::run(const std::vector<HttpRequest>& batch) {
  std::vector<HttpResponse> answers(batch.size());
  if (cancelled_) {
    for (HttpResponse& a : answers) {
      a.cancelled = true;
      a.error = "abgebrochen";
    }
    return answers;
  }
  int open = 0;
  std::function<void()> allAnswered = [] {};  // ends the nested loop once it runs
  running_.clear();
  std::vector<QNetworkReply*> replies(batch.size(), nullptr);
  std::vector<bool> tooLarge(batch.size(), false);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const HttpRequest& r = batch[i];
    std::optional<Url> url = parseUrl(r.url);
    if (!url || (url->scheme == "http" && !isLoopbackHost(url->host))) {
      answers[i].error = "Unverschl\xC3\xBCsseltes HTTP ist nur f\xC3\xBCr diesen Rechner erlaubt.";
      continue;
    }
    QNetworkRequest request(QUrl(QString::fromStdString(r.url)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    request.setRawHeader("Authorization", authorization_);
    for (const auto& [name, value] : r.headers) {
      request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    QByteArray body = QByteArray::fromStdString(r.body);
    QNetworkReply* reply =
        manager_.sendCustomRequest(request, QByteArray::fromStdString(r.method), body);
    replies[i] = reply;
    running_.emplace_back(reply);
    ++open;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [this, reply, i, &tooLarge](qint64 received, qint64) {
                       if (received > maxAnswerBytes) {
                         tooLarge[i] = true;
                         reply->abort();
                       }
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&open, &allAnswered] {
      if (--open == 0) allAnswered();
    });
  }
  if (open > 0) {
    platform::runNestedLoop(
        [&allAnswered](const std::function<void()>& finish) { allAnswered = finish; });
  }
  for (std::size_t i = 0; i < batch.size(); ++i) {
    QNetworkReply* reply = replies[i];
    if (!reply) continue;
    HttpResponse& a = answers[i];
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge[i]) {
      a.status = 0;
      a.error = "Die Antwort des Servers ist zu gro\xC3\x9F.";
    } else if (cancelled_) {
      a.status = 0;
      a.cancelled = true;
      a.error = "abgebrochen";
    } else if (a.status == 0) {
      a.error = networkErrorText(reply->error(), reply->errorString());
    } else {
      a.body = reply->readAll().toStdString();
      for (const auto& [name, value] : reply->rawHeaderPairs()) {
        a.headers.emplace_back(name.toStdString(), value.toStdString());
      }
    }
    reply->deleteLater();
  }
  running_.clear();
  return answers;
}

}  // namespace venra::sync
