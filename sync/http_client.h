#pragma once
// The HTTP client of the synchronisation on QNetworkAccessManager: carries a batch of requests
// in parallel while the window stays responsive (a nested event loop), logs in with the user's
// name and password, checks TLS certificates, speaks plain HTTP only to this machine, never
// follows a redirect by itself, bounds answer sizes and times out a transfer that stalls for
// five minutes (a large address book takes a slow server a while; Cancel ends it sooner).

#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <vector>

#include "sync/http_types.h"

class QNetworkReply;

namespace venra::sync {

class HttpClient {
 public:
  HttpClient(QString user, QString password);
  std::vector<HttpResponse> run(const std::vector<HttpRequest>& batch);
  // Aborts what runs now and every later request, answered as cancelled.
  void cancel();
  bool cancelled() const { return cancelled_; }
  Transport transport() {
    return [this](const std::vector<HttpRequest>& batch) { return run(batch); };
  }

  int transferTimeoutMs = 300'000;
  qint64 maxAnswerBytes = qint64{256} << 20;

 private:
  QNetworkAccessManager manager_;
  QByteArray authorization_;
  bool cancelled_ = false;
  std::vector<QPointer<QNetworkReply>> running_;
};

}  // namespace venra::sync
