#pragma once
#include <btBulletDynamicsCommon.h>
#include <vector>
