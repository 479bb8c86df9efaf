"""The one date a build writes into the files it makes, so that every build of one tree writes the same
bytes: SOURCE_DATE_EPOCH when the build sets it (dpkg-buildpackage sets it from debian/changelog), else
the date of the newest entry of debian/changelog."""

import datetime
import email.utils
import os
import re


def source_date(repo):
    """The date as an aware datetime in UTC."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if epoch.isdigit():
        return datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    with open(os.path.join(repo, "debian", "changelog"), encoding="utf-8") as handle:
        for line in handle:
            found = re.match(r"^ -- .+?  (.+)$", line.rstrip("\n"))
            if found:
                return email.utils.parsedate_to_datetime(found.group(1)).astimezone(datetime.timezone.utc)
    raise ValueError("debian/changelog has no dated entry")


def iso_date(repo):
    """As cairo's PDF metadata wants it: YYYY-MM-DDThh:mm:ssZ."""
    return source_date(repo).strftime("%Y-%m-%dT%H:%M:%SZ")
