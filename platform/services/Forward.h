#pragma once

// Forward declarations of the services' classes, for headers that only pass them around.

class AnalyticsClient;
class NSUserDefaults;
class PushEndpoint;
class PushMessagingClient;
class PushMessagingDelegate;
class RemoteNotificationRegistrar;
class UNNotification;
class UNNotificationContent;
class UNNotificationRequest;
class UNNotificationResponse;
class UNUserNotificationCenter;
class UNUserNotificationCenterDelegate;
